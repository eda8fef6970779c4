// The platform on Windows: the Win32 calls the host's own plug-ins use.
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include "platform/platform.h"
#include "platform/stdio_file.h"

#include <cerrno>
#include <cstdio>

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

// Opens `path` for writing as `creation` says; others may read, write and
// delete it meanwhile, as with the C library's own streams.
Status OpenForWriting(const std::string& path, FileCreation creation, std::unique_ptr<OutputFile>* file) {
  file->reset();
  const HANDLE handle = ::CreateFileA(path.c_str(), GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      /*security=*/nullptr,
                                      creation == FileCreation::kExclusive ? CREATE_NEW : CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, /*template=*/nullptr);
  if (handle == INVALID_HANDLE_VALUE) return LastErrorStatus(path);
  const int descriptor = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
  if (descriptor < 0) {
    ::CloseHandle(handle);
    return Status::Failure(path, "no C runtime descriptor for it");
  }
  ScopedFile stream(::_fdopen(descriptor, "wb"));
  if (!stream) {
    ::_close(descriptor);
    return Status::Failure(path, "no C runtime stream for it");
  }
  *file = std::make_unique<StdioFile>(std::move(stream), path);
  return Status();
}

bool IsReadOnlyFile(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
         (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

class Win32Platform final : public Platform {
 public:
  Status CreateOutputFile(const std::string& path, FileCreation creation,
                          std::unique_ptr<OutputFile>* file) override {
    return OpenForWriting(path, creation, file);
  }

  Status ReadFile(const std::string& path, std::string* bytes) override {
    bytes->clear();
    errno = 0;
    ScopedFile file(std::fopen(path.c_str(), "rb"));
    if (!file) return ErrnoStatus(path, errno);
    return ReadWhole(file.get(), path, bytes);
  }

  Status RenameOver(const std::string& from, const std::string& to) override {
    if (IsReadOnlyFile(to)) return Status::Failure(to, "the file is read-only");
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
    if (IsReadOnlyFile(path)) return Status::Failure(path, "the file is read-only");
    if (!::WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), path.c_str())) {
      return LastErrorStatus(path);
    }
    return Status();
  }
};

}  // namespace

long long StreamLength(std::FILE* file) {
  struct _stat64 info {};
  if (::_fstat64(::_fileno(file), &info) != 0) return -1;
  return static_cast<long long>(info.st_size);
}

bool CutStreamBack(std::FILE* file, long long length) { return ::_chsize_s(::_fileno(file), length) == 0; }

Platform& SystemPlatform() {
  static Win32Platform platform;
  return platform;
}

}  // namespace velmora
