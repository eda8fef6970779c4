// The platform on Windows: the Win32 calls the host's own plug-ins use.
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include "platform/disk_folders.h"
#include "platform/platform.h"
#include "platform/stdio_file.h"
#include "platform/win32/wide_text.h"

#include <cerrno>
#include <cstdio>

namespace velmora {
namespace {

// The Status of a failed Win32 call on `path`, from GetLastError().
Status LastErrorStatus(const std::string& path) {
  // Fetched before any other call can overwrite the thread's last error.
  const DWORD error = ::GetLastError();
  char* text = nullptr;
  // With ALLOCATE_BUFFER the system allocates the text and stores its address in `text`, hence the
  // cast of a pointer to a pointer and the LocalFree below.
  const DWORD length = ::FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      /*source=*/nullptr, error, /*language=*/0, reinterpret_cast<LPSTR>(&text), /*size=*/0, /*arguments=*/nullptr);
  std::string reason = length > 0 ? std::string(text, length) : "error " + std::to_string(error);
  if (text != nullptr) ::LocalFree(text);
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == ' ')) reason.pop_back();
  // The result is a plain failure even for a missing file; notFound() is set only by way of
  // ErrnoStatus().
  return Status::Failure(path, reason);
}

// Opens `path` (UTF-8 with `utf8`, else in the ANSI code page) for writing
// as `creation` says; others may read, write and delete it meanwhile, as
// with the C library's own streams.
Status OpenForWriting(const std::string& path, FileCreation creation, bool utf8, std::unique_ptr<OutputFile>* file) {
  // Closes any file the caller still held before the new one is opened, and leaves *file empty on
  // every failure below.
  file->reset();
  // CREATE_NEW fails when the file exists; CREATE_ALWAYS empties an existing one.
  const DWORD disposition = creation == FileCreation::kExclusive ? CREATE_NEW : CREATE_ALWAYS;
  const DWORD sharing = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  const HANDLE handle =
      utf8 ? ::CreateFileW(WideFromUtf8(path).c_str(), GENERIC_WRITE, sharing, /*security=*/nullptr, disposition,
                           FILE_ATTRIBUTE_NORMAL, /*template=*/nullptr)
           : ::CreateFileA(path.c_str(), GENERIC_WRITE, sharing, /*security=*/nullptr, disposition,
                           FILE_ATTRIBUTE_NORMAL, /*template=*/nullptr);
  if (handle == INVALID_HANDLE_VALUE) return LastErrorStatus(path);
  // Ownership moves up one layer at a time: handle, descriptor, stream. Once a layer has taken
  // over, closing it closes those beneath, so each failure branch closes just the topmost one.
  // _O_BINARY keeps line feeds from being turned into CR LF.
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

// A path whose attributes cannot be read, such as a missing file, counts as not read-only, so the
// callers go on and let the real operation report its own error. Folders are left out because the
// attribute does not write-protect them.
bool IsReadOnlyFile(const std::string& path, bool utf8) {
  const DWORD attributes = utf8 ? ::GetFileAttributesW(WideFromUtf8(path).c_str()) : ::GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
         (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

class Win32Platform final : public Platform {
 public:
  // `utf8`: paths and profile texts in UTF-8, through the wide functions;
  // otherwise in the ANSI code page, as the host hands them over.
  explicit Win32Platform(bool utf8) : utf8_(utf8) {}

  Status CreateOutputFile(const std::string& path, FileCreation creation,
                          std::unique_ptr<OutputFile>* file) override {
    return OpenForWriting(path, creation, utf8_, file);
  }

  Status ReadFile(const std::string& path, std::string* bytes) override {
    bytes->clear();
    errno = 0;
    // Opened through the C runtime, not CreateFile, so the cause arrives in errno and
    // ErrnoStatus() can mark a missing file as notFound().
    ScopedFile file(utf8_ ? ::_wfopen(WideFromUtf8(path).c_str(), L"rb") : std::fopen(path.c_str(), "rb"));
    if (!file) return ErrnoStatus(path, errno);
    return ReadWhole(file.get(), path, bytes);
  }

  Status RenameOver(const std::string& from, const std::string& to) override {
    // Checked up front to give the operator a clear reason instead of the system's general
    // refusal.
    if (IsReadOnlyFile(to, utf8_)) return Status::Failure(to, "the file is read-only");
    // The converted strings are temporaries that live until the whole expression ends, so their
    // c_str() pointers hold during the call. Without MOVEFILE_COPY_ALLOWED a move to another
    // volume fails.
    const bool moved =
        utf8_ ? ::MoveFileExW(WideFromUtf8(from).c_str(), WideFromUtf8(to).c_str(), MOVEFILE_REPLACE_EXISTING)
              : ::MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING);
    // The failure names the target, even when the source was the cause.
    if (!moved) return LastErrorStatus(to);
    return Status();
  }

  Status RemoveFile(const std::string& path) override {
    const bool deleted = utf8_ ? ::DeleteFileW(WideFromUtf8(path).c_str()) : ::DeleteFileA(path.c_str());
    // Deleting a file that does not exist is a failure here too.
    if (!deleted) return LastErrorStatus(path);
    return Status();
  }

  DateTime UtcNow() override {
    SYSTEMTIME now{};
    ::GetSystemTime(&now);
    // Milliseconds are dropped: 12:00:00.900 becomes 12:00:00.
    return DateTime::FromCivil(now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond);
  }

  void StartProgram(const std::string& commandLine) override {
    ::WinExec(commandLine.c_str(), SW_SHOWNORMAL);
  }

  // Blocks the calling thread until the operator closes the box.
  void ShowMessage(const std::string& text) override {
    ::MessageBoxA(/*owner=*/nullptr, text.c_str(), /*caption=*/nullptr, MB_OK);
  }

  std::string ReadProfileValue(const std::string& path, const std::string& section, const std::string& key,
                               const std::string& fallback) override {
    if (utf8_) {
      // The extra character is for the terminating null that the call writes. A longer value is
      // cut to kProfileValueLimit characters, counted here in UTF-16 units, so the UTF-8 result
      // may have more bytes than that.
      std::wstring value(kProfileValueLimit + 1, L'\0');
      const DWORD length = ::GetPrivateProfileStringW(
          WideFromUtf8(section).c_str(), WideFromUtf8(key).c_str(), WideFromUtf8(fallback).c_str(), value.data(),
          static_cast<DWORD>(value.size()), WideFromUtf8(path).c_str());
      // The returned length excludes the null, so this drops the unused tail of the buffer. A
      // missing key yields the fallback by the same route.
      value.resize(length);
      return Utf8FromWide(value);
    }
    std::string value(kProfileValueLimit + 1, '\0');
    const DWORD length = ::GetPrivateProfileStringA(section.c_str(), key.c_str(), fallback.c_str(),
                                                    value.data(), static_cast<DWORD>(value.size()),
                                                    path.c_str());
    value.resize(length);
    return value;
  }

  Status WriteProfileValue(const std::string& path, const std::string& section, const std::string& key,
                           const std::string& value) override {
    // The same early check as in RenameOver(); a file that does not exist yet passes it.
    if (IsReadOnlyFile(path, utf8_)) return Status::Failure(path, "the file is read-only");
    const bool written =
        utf8_ ? ::WritePrivateProfileStringW(WideFromUtf8(section).c_str(), WideFromUtf8(key).c_str(),
                                             WideFromUtf8(value).c_str(), WideFromUtf8(path).c_str())
              : ::WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), path.c_str());
    if (!written) return LastErrorStatus(path);
    return Status();
  }

  Status ListFiles(const std::string& folder, std::vector<std::string>* names) override {
    const Status listed = ListDiskFiles(Utf8Path(folder), names);
    // The names come back in UTF-8 and must return to the caller's encoding, or an ANSI host could
    // not open them by name. This also runs on whatever names are present after a failed listing.
    for (std::string& name : *names) name = OwnPath(name);
    return listed;
  }
  Status MakeFolder(const std::string& folder) override { return MakeDiskFolder(Utf8Path(folder)); }
  bool AreSameFile(const std::string& a, const std::string& b) override {
    return AreSameDiskFile(Utf8Path(a), Utf8Path(b));
  }
  std::string ProgramFolder() override { return OwnPath(RunningProgramFolder()); }
  bool StandardErrorIsTerminal() override { return StandardErrorIsConsole(); }

 private:
  // The folder operations work in UTF-8; the host's paths are in the ANSI
  // code page.
  std::string Utf8Path(const std::string& path) const { return utf8_ ? path : Utf8FromWide(WideFromAnsi(path)); }
  // The inverse of Utf8Path(), for results going back to the caller. Characters outside the ANSI
  // code page cannot survive this direction; in UTF-8 mode both leave the text alone.
  std::string OwnPath(const std::string& path) const { return utf8_ ? path : AnsiFromWide(WideFromUtf8(path)); }

  // Fixed at construction, and the only state of the platform object; it selects the wide or the
  // ANSI form of the file and profile calls.
  bool utf8_;
};

}  // namespace

// Asks the system for the file's size, not the stream for its position, so bytes still buffered in
// a stream would not count. StdioFile runs unbuffered and flushes before it asks.
long long StreamLength(std::FILE* file) {
  struct _stat64 info {};
  if (::_fstat64(::_fileno(file), &info) != 0) return -1;
  return static_cast<long long>(info.st_size);
}

// Changes the length only and leaves the file position where it was, which is why AppendWhole()
// seeks to the end afterwards.
bool CutStreamBack(std::FILE* file, long long length) { return ::_chsize_s(::_fileno(file), length) == 0; }

// Built on the first call and shared by all later ones. This object and the UTF-8 one below are
// separate and differ only in how they read the caller's strings, so a path obtained from one
// should not be handed to the other unconverted.
Platform& SystemPlatform() {
  static Win32Platform platform(/*utf8=*/false);
  return platform;
}

Platform& Utf8SystemPlatform() {
  static Win32Platform platform(/*utf8=*/true);
  return platform;
}

}  // namespace velmora
