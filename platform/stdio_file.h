// StdioFile: an OutputFile over a C stream in binary mode, shared by both
// platforms, which open the stream their own way. Private to the platform
// library.
//
// Failures carry `path` as the caller named it, not the OS's form of it.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "platform/platform.h"

namespace velmora {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using ScopedFile = std::unique_ptr<std::FILE, FileCloser>;

// The Status of a failed C library or POSIX call on `path`, from errno.
Status ErrnoStatus(const std::string& path, int error);

// Defined once per OS: where an open stream's file ends, and cutting that
// file back to `length` bytes. False (or -1) on failure.
long long StreamLength(std::FILE* file);
bool CutStreamBack(std::FILE* file, long long length);

// Unbuffered: every Append goes straight to the OS, so a failed one leaves
// nothing pending that a later call could write behind a cut.
class StdioFile final : public OutputFile {
 public:
  StdioFile(ScopedFile file, std::string path) : file_(std::move(file)), path_(std::move(path)) {
    std::setvbuf(file_.get(), nullptr, _IONBF, 0);
  }
  Status Append(std::string_view bytes) override;
  Status AppendWhole(std::string_view bytes) override;
  Status Flush() override;
  Status Close() override;

 private:
  ScopedFile file_;
  std::string path_;
  Status failure_;  // the first failure; it sticks
};

// Reads the open stream to its end into *bytes.
Status ReadWhole(std::FILE* file, const std::string& path, std::string* bytes);

}  // namespace velmora
