// The platform on Windows: the Win32 calls the host's own plug-ins use.
#include <windows.h>

#include "platform/platform.h"
#include "platform/stdio_file.h"

namespace velmora {
namespace {

// The Status of a failed Win32 call on `path`, from GetLastError().
Status LastErrorStatus(const std::string& path) {
  const DWORD error = ::GetLastError();
  char* text = nullptr;
  const DWORD length = ::FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      /*source=*/nullptr, error, /*language=*/0, reinterpret_cast<LPSTR>(&text), /*size=*/0, /*arguments=*/nullptr);
  std::string reason = length > 0 ? std::string(text, length) : "error " + std::to_string(error);
  if (text != nullptr) ::LocalFree(text);
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == ' ')) reason.pop_back();
  return Status::Failure(path, reason);
}

class Win32Platform final : public Platform {
 public:
  Status CreateOutputFile(const std::string& path, std::unique_ptr<OutputFile>* file) override {
    return CreateStdioFile(path, path, file);
  }

  Status ReadOrCreateFile(const std::string& path, std::string* bytes) override {
    return ReadOrCreateStdioFile(path, path, bytes);
  }

  Status RenameOver(const std::string& from, const std::string& to) override {
    if (!::MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING)) return LastErrorStatus(to);
    return Status();
  }

  Status RemoveFile(const std::string& path) override {
    if (!::DeleteFileA(path.c_str())) return LastErrorStatus(path);
    return Status();
  }

  DateTime UtcNow() override {
    SYSTEMTIME now{};
    ::GetSystemTime(&now);
    return DateTime::FromCivil(now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond);
  }

  void StartProgram(const std::string& commandLine) override {
    ::WinExec(commandLine.c_str(), SW_SHOWNORMAL);
  }

  void ShowMessage(const std::string& text) override {
    ::MessageBoxA(/*owner=*/nullptr, text.c_str(), /*caption=*/nullptr, MB_OK);
  }

  std::string ReadProfileValue(const std::string& path, const std::string& section, const std::string& key,
                               const std::string& fallback) override {
    std::string value(kProfileValueLimit + 1, '\0');
    const DWORD length = ::GetPrivateProfileStringA(section.c_str(), key.c_str(), fallback.c_str(),
                                                    value.data(), static_cast<DWORD>(value.size()),
                                                    path.c_str());
    value.resize(length);
    return value;
  }

  Status WriteProfileValue(const std::string& path, const std::string& section, const std::string& key,
                           const std::string& value) override {
    if (!::WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), path.c_str())) {
      return LastErrorStatus(path);
    }
    return Status();
  }
};

}  // namespace

Platform& SystemPlatform() {
  static Win32Platform platform;
  return platform;
}

}  // namespace velmora
