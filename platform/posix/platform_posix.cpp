// The platform on Linux and other POSIX systems.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <iostream>

#include "platform/disk_folders.h"
#include "platform/platform.h"
#include "platform/profile_text.h"
#include "platform/stdio_file.h"

namespace velmora {
namespace {

// The host names files with backslashes; here the folder separator is "/".
std::string OsPath(const std::string& path) {
  std::string os = path;
  std::replace(os.begin(), os.end(), '\\', '/');
  return os;
}

bool IsExecutableFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// ".\\Plugins\\Pelkar.exe" names "./Plugins/Pelkar" here: the same relative
// program without the Windows suffix, or with it if that is what exists.
std::string ProgramPath(const std::string& commandLine) {
  std::string path = OsPath(commandLine);
  constexpr std::string_view kExe = ".exe";
  if (path.size() > kExe.size() && path.compare(path.size() - kExe.size(), kExe.size(), kExe) == 0) {
    std::string bare = path.substr(0, path.size() - kExe.size());
    if (IsExecutableFile(bare)) return bare;
  }
  return path;
}

// Opens `osPath` for writing as `creation` says, never through a link.
Status OpenForWriting(const std::string& osPath, const std::string& path, FileCreation creation,
                      std::unique_ptr<OutputFile>* file) {
  file->reset();
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW |
                    (creation == FileCreation::kExclusive ? O_EXCL : O_TRUNC);
  const int descriptor = ::open(osPath.c_str(), flags, 0666);
  if (descriptor < 0) {
    if (errno == ELOOP) return Status::Failure(path, "a symbolic link stands in its place");
    return ErrnoStatus(path, errno);
  }
  ScopedFile stream(::fdopen(descriptor, "wb"));
  if (!stream) {
    const int error = errno;
    ::close(descriptor);
    return ErrnoStatus(path, error);
  }
  *file = std::make_unique<StdioFile>(std::move(stream), path);
  return Status();
}

Status ReadExisting(const std::string& osPath, const std::string& path, std::string* bytes) {
  bytes->clear();
  ScopedFile file(std::fopen(osPath.c_str(), "rbe"));
  if (!file) return ErrnoStatus(path, errno);
  return ReadWhole(file.get(), path, bytes);
}

// A regular file without any write permission: replacing it would lift that.
bool IsReadOnlyFile(const std::string& osPath) {
  struct stat info {};
  return ::lstat(osPath.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & 0222) == 0;
}

Status Rename(const std::string& osFrom, const std::string& osTo, const std::string& to) {
  if (IsReadOnlyFile(osTo)) return Status::Failure(to, "the file is read-only");
  if (::rename(osFrom.c_str(), osTo.c_str()) != 0) return ErrnoStatus(to, errno);
  return Status();
}

class PosixPlatform final : public Platform {
 public:
  Status CreateOutputFile(const std::string& path, FileCreation creation,
                          std::unique_ptr<OutputFile>* file) override {
    return OpenForWriting(OsPath(path), path, creation, file);
  }

  Status ReadFile(const std::string& path, std::string* bytes) override {
    return ReadExisting(OsPath(path), path, bytes);
  }

  Status RenameOver(const std::string& from, const std::string& to) override {
    return Rename(OsPath(from), OsPath(to), to);
  }

  Status RemoveFile(const std::string& path) override {
    if (::unlink(OsPath(path).c_str()) != 0) return ErrnoStatus(path, errno);
    return Status();
  }

  DateTime UtcNow() override {
    using namespace std::chrono;
    const auto now = time_point_cast<seconds>(system_clock::now());
    const auto day = floor<days>(now);
    const year_month_day date{day};
    const hh_mm_ss time{now - day};
    return DateTime::FromCivil(static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
                               static_cast<int>(static_cast<unsigned>(date.day())),
                               static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                               static_cast<int>(time.seconds().count()));
  }

  void StartProgram(const std::string& commandLine) override {
    const std::string program = ProgramPath(commandLine);
    if (!IsExecutableFile(program)) return;
    // Fork twice: the intermediate child exits at once and is reaped here, so
    // the program is adopted by init and never becomes our zombie.
    const pid_t child = ::fork();
    if (child < 0) return;
    if (child == 0) {
      if (::fork() == 0) {
        ::setsid();
        char* const argv[] = {const_cast<char*>(program.c_str()), nullptr};
        ::execv(program.c_str(), argv);
      }
      ::_exit(0);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }

  void ShowMessage(const std::string& text) override { std::cerr << text << std::endl; }

  std::string ReadProfileValue(const std::string& path, const std::string& section, const std::string& key,
                               const std::string& fallback) override {
    std::string text;
    if (!ReadExisting(OsPath(path), path, &text).ok()) return Limit(fallback);
    return Limit(LookUpProfileText(text, section, key).value_or(fallback));
  }

  Status WriteProfileValue(const std::string& path, const std::string& section, const std::string& key,
                           const std::string& value) override {
    // Only a missing file starts empty: a file that exists but cannot be read
    // is never replaced by one that lost its other values.
    std::string text;
    if (Status read = ReadExisting(OsPath(path), path, &text); !read.ok() && !read.notFound()) return read;
    if (IsReadOnlyFile(OsPath(path))) return Status::Failure(path, "the file is read-only");
    // Write beside the file and move it over, so a failed write never leaves
    // a cut-off settings file behind. The new file must be our own: a stale
    // one (or a link) left in its place goes first.
    const std::string temporary = path + ".new";
    ::unlink(OsPath(temporary).c_str());
    std::unique_ptr<OutputFile> out;
    Status status = OpenForWriting(OsPath(temporary), temporary, FileCreation::kExclusive, &out);
    if (status.ok()) status = out->Append(UpdateProfileText(text, section, key, value));
    if (status.ok()) status = out->Close();
    if (status.ok()) status = Rename(OsPath(temporary), OsPath(path), path);
    if (!status.ok() && out) ::unlink(OsPath(temporary).c_str());
    return status;
  }

  // The command-line tools name folders the POSIX way already.
  Status ListFiles(const std::string& folder, std::vector<std::string>* names) override {
    return ListDiskFiles(folder, names);
  }
  Status MakeFolder(const std::string& folder) override { return MakeDiskFolder(folder); }
  bool AreSameFile(const std::string& a, const std::string& b) override { return AreSameDiskFile(a, b); }
  std::string ProgramFolder() override { return RunningProgramFolder(); }
  bool StandardErrorIsTerminal() override { return StandardErrorIsConsole(); }

 private:
  static std::string Limit(std::string value) {
    if (value.size() > kProfileValueLimit) value.resize(kProfileValueLimit);
    return value;
  }
};

}  // namespace

long long StreamLength(std::FILE* file) {
  struct stat info {};
  if (::fstat(::fileno(file), &info) != 0) return -1;
  return static_cast<long long>(info.st_size);
}

bool CutStreamBack(std::FILE* file, long long length) {
  return ::ftruncate(::fileno(file), static_cast<off_t>(length)) == 0;
}

Platform& SystemPlatform() {
  static PosixPlatform platform;
  return platform;
}

Platform& Utf8SystemPlatform() { return SystemPlatform(); }

}  // namespace velmora
