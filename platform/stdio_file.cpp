#include "platform/stdio_file.h"

#include <cerrno>
#include <cstring>

namespace velmora {

Status ErrnoStatus(const std::string& path, int error) {
  return Status::Failure(path, error != 0 ? std::strerror(error) : "unknown error");
}

Status StdioFile::Append(std::string_view bytes) {
  if (!file_) return Status::Failure(path_, "already closed");
  if (!failure_.ok()) return failure_;
  errno = 0;
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file_.get()) != bytes.size()) {
    failure_ = ErrnoStatus(path_, errno);
  }
  return failure_;
}

Status StdioFile::Flush() {
  if (!file_) return Status::Failure(path_, "already closed");
  if (!failure_.ok()) return failure_;
  errno = 0;
  if (std::fflush(file_.get()) != 0) failure_ = ErrnoStatus(path_, errno);
  return failure_;
}

Status StdioFile::Close() {
  if (!file_) return Status::Failure(path_, "already closed");
  Status flushed = Flush();
  errno = 0;
  const bool closed = std::fclose(file_.release()) == 0;
  if (!flushed.ok()) return flushed;
  return closed ? Status() : ErrnoStatus(path_, errno);
}

Status CreateStdioFile(const std::string& osPath, const std::string& path, std::unique_ptr<OutputFile>* file) {
  file->reset();
  errno = 0;
  ScopedFile stream(std::fopen(osPath.c_str(), "wb"));
  if (!stream) return ErrnoStatus(path, errno);
  *file = std::make_unique<StdioFile>(std::move(stream), path);
  return Status();
}

Status ReadWhole(std::FILE* file, const std::string& path, std::string* bytes) {
  bytes->clear();
  char buffer[4096];
  std::size_t got;
  errno = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes->append(buffer, got);
  if (std::ferror(file)) {
    bytes->clear();
    return ErrnoStatus(path, errno);
  }
  return Status();
}

Status ReadOrCreateStdioFile(const std::string& osPath, const std::string& path, std::string* bytes) {
  bytes->clear();
  // "ab+" opens for reading and creates the file when it is missing, without
  // touching what it holds.
  errno = 0;
  ScopedFile file(std::fopen(osPath.c_str(), "ab+"));
  if (!file) return ErrnoStatus(path, errno);
  std::rewind(file.get());
  return ReadWhole(file.get(), path, bytes);
}

}  // namespace velmora
