/*
 * Implements the output file over a C stream, plus a helper that reads a whole stream. The first
 * write or flush error is kept in failure_ and returned by later calls, so nothing is written
 * after a gap. AppendWhole() is the one path that clears it, once the file is back at its earlier
 * length.
 */
#include "platform/stdio_file.h"

#include <cerrno>
#include <cstring>

namespace velmora {

Status ErrnoStatus(const std::string& path, int error) {
  const std::string reason = error != 0 ? std::strerror(error) : "unknown error";
  return error == ENOENT ? Status::NotFound(path, reason) : Status::Failure(path, reason);
}

Status StdioFile::Append(std::string_view bytes) {
  if (!file_) return Status::Failure(path_, "already closed");
  if (!failure_.ok()) return failure_;
  errno = 0;
  // errno is cleared first so that a short write which sets none is reported as "unknown error",
  // not as a stale cause.
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file_.get()) != bytes.size()) {
    failure_ = ErrnoStatus(path_, errno);
  }
  return failure_;
}

Status StdioFile::AppendWhole(std::string_view bytes) {
  if (Status flushed = Flush(); !flushed.ok()) return flushed;
  const long long before = StreamLength(file_.get());
  if (before < 0) return failure_ = ErrnoStatus(path_, errno);
  Status written = Append(bytes);
  if (written.ok()) written = Flush();
  if (written.ok()) return written;
  // Cut off whatever part reached the file, and go on at its old end.
  std::clearerr(file_.get());
  // If either step fails, failure_ stays and blocks later appends. The caller gets the write error
  // in both cases.
  if (CutStreamBack(file_.get(), before) && std::fseek(file_.get(), 0, SEEK_END) == 0) {
    failure_ = Status();  // the file is whole again: later lines may go in
  }
  return written;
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
  // release() gives up ownership before fclose, so the destructor cannot close the stream twice.
  const bool closed = std::fclose(file_.release()) == 0;
  if (!flushed.ok()) return flushed;
  return closed ? Status() : ErrnoStatus(path_, errno);
}

Status ReadWhole(std::FILE* file, const std::string& path, std::string* bytes) {
  bytes->clear();
  char buffer[4096];
  std::size_t got;
  errno = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes->append(buffer, got);
  if (std::ferror(file)) {
    // A read error discards the part already read.
    bytes->clear();
    return ErrnoStatus(path, errno);
  }
  return Status();
}

}  // namespace velmora
