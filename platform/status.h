// Status: the outcome of a platform operation. Success carries nothing; a
// failure says which file and why, in the OS's own words, so that a message
// to the operator can name both.
//
//   Status status = platform.RenameOver("UA3ABC.cbr.new", "UA3ABC.cbr");
//   if (!status.ok()) report(status.ToString());   // "UA3ABC.cbr: Permission denied"
#pragma once

#include <string>
#include <utility>

namespace velmora {

class [[nodiscard]] Status {
 public:
  Status() = default;  // success

  static Status Failure(std::string path, std::string reason) {
    Status status;
    status.failed_ = true;
    status.path_ = std::move(path);
    status.reason_ = std::move(reason);
    return status;
  }

  // A failure because the file does not exist: callers that may create it
  // tell this apart from every other failure.
  static Status NotFound(std::string path, std::string reason) {
    Status status = Failure(std::move(path), std::move(reason));
    status.notFound_ = true;
    return status;
  }

  bool ok() const { return !failed_; }
  bool notFound() const { return notFound_; }
  const std::string& path() const { return path_; }
  const std::string& reason() const { return reason_; }

  // "<path>: <reason>", or "OK".
  std::string ToString() const { return failed_ ? path_ + ": " + reason_ : "OK"; }

 private:
  bool failed_ = false;
  bool notFound_ = false;
  std::string path_;
  std::string reason_;
};

}  // namespace velmora
