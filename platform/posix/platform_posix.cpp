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

class PosixPlatform final : public Platform {
 public:
  Status CreateOutputFile(const std::string& path, std::unique_ptr<OutputFile>* file) override {
    return CreateStdioFile(OsPath(path), path, file);
  }

  Status ReadOrCreateFile(const std::string& path, std::string* bytes) override {
    return ReadOrCreateStdioFile(OsPath(path), path, bytes);
  }

  Status RenameOver(const std::string& from, const std::string& to) override {
    if (::rename(OsPath(from).c_str(), OsPath(to).c_str()) != 0) return ErrnoStatus(to, errno);
    return Status();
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
    ScopedFile file(std::fopen(OsPath(path).c_str(), "rb"));
    if (!file || !ReadWhole(file.get(), path, &text).ok()) return Limit(fallback);
    return Limit(LookUpProfileText(text, section, key).value_or(fallback));
  }

  Status WriteProfileValue(const std::string& path, const std::string& section, const std::string& key,
                           const std::string& value) override {
    const std::string osPath = OsPath(path);
    // Only a missing file starts empty: a file that exists but cannot be read
    // is never replaced by one that lost its other values.
    std::string text;
    errno = 0;
    if (ScopedFile in{std::fopen(osPath.c_str(), "rb")}) {
      if (Status read = ReadWhole(in.get(), path, &text); !read.ok()) return read;
    } else if (errno != ENOENT) {
      return ErrnoStatus(path, errno);
    }
    const std::string updated = UpdateProfileText(text, section, key, value);
    // Write beside the file and move it over, so a failed write never leaves
    // a cut-off settings file behind.
    const std::string temporary = path + ".new";
    std::unique_ptr<OutputFile> out;
    Status status = CreateStdioFile(OsPath(temporary), temporary, &out);
    if (status.ok()) status = out->Append(updated);
    if (status.ok()) status = out->Close();
    if (status.ok() && ::rename(OsPath(temporary).c_str(), osPath.c_str()) != 0) status = ErrnoStatus(path, errno);
    if (!status.ok() && out) ::unlink(OsPath(temporary).c_str());
    return status;
  }

 private:
  static std::string Limit(std::string value) {
    if (value.size() > kProfileValueLimit) value.resize(kProfileValueLimit);
    return value;
  }
};

}  // namespace

Platform& SystemPlatform() {
  static PosixPlatform platform;
  return platform;
}

}  // namespace velmora
