// StdioFile: an OutputFile over a C stream opened in binary mode, shared by
// both platforms. Private to the platform library.
//
// Each function takes the path twice: `osPath` in the OS's own form, to
// open, and `path` as the caller named it, for the failure's Status.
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

// The Status of a failed C library call on `path`, from errno.
Status ErrnoStatus(const std::string& path, int error);

class StdioFile final : public OutputFile {
 public:
  StdioFile(ScopedFile file, std::string path) : file_(std::move(file)), path_(std::move(path)) {}
  Status Append(std::string_view bytes) override;
  Status Flush() override;
  Status Close() override;

 private:
  ScopedFile file_;
  std::string path_;
  Status failure_;  // the first failure; it sticks
};

// Creates or truncates `osPath` for binary writing.
Status CreateStdioFile(const std::string& osPath, const std::string& path, std::unique_ptr<OutputFile>* file);

// Reads `osPath` whole, creating it empty when missing.
Status ReadOrCreateStdioFile(const std::string& osPath, const std::string& path, std::string* bytes);

// Reads the open stream to its end into *bytes.
Status ReadWhole(std::FILE* file, const std::string& path, std::string* bytes);

}  // namespace velmora
