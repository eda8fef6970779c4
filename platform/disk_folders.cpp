/*
 * Lists, makes, compares and joins folders and files through std::filesystem, turning its error
 * codes into a Status or a bool. Texts become paths through PathOf and come back through TextOf,
 * so both ends must agree on the encoding. No state is kept between calls.
 */
#include "platform/disk_folders.h"
#include "platform/platform.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace velmora {
namespace {

// Paths are UTF-8 texts on every system: Windows' narrow paths would be in
// the PC's code page, so they go through the UTF-8 form there.
std::filesystem::path PathOf(const std::string& text) {
#ifdef _WIN32
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
#else
  return std::filesystem::path(text);
#endif
}

std::string TextOf(const std::filesystem::path& path) {
#ifdef _WIN32
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
#else
  return path.string();
#endif
}

}  // namespace

Status ListDiskFiles(const std::string& folder, std::vector<std::string>* names) {
  names->clear();
  std::error_code error;
  std::filesystem::directory_iterator entries(PathOf(folder), error);
  for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
    std::error_code typeError;
    // The separate error code keeps an entry whose type cannot be read from ending the loop; it is
    // just skipped. A link to a regular file counts as one.
    if (entries->is_regular_file(typeError)) names->push_back(TextOf(entries->path().filename()));
  }
  if (error) return Status::Failure(folder, error.message());
  std::sort(names->begin(), names->end());
  return {};
}

Status MakeDiskFolder(const std::string& folder) {
  std::error_code error;
  // An existing folder makes this return false without an error, so only the error code decides.
  std::filesystem::create_directories(PathOf(folder), error);
  if (error) return Status::Failure(folder, error.message());
  return {};
}

bool AreSameDiskFile(const std::string& a, const std::string& b) {
  std::error_code error;
  const bool same = std::filesystem::equivalent(PathOf(a), PathOf(b), error);
  return !error && same;
}

std::string InFolder(const std::string& folder, const std::string& name) {
  // An absolute `name` replaces `folder` altogether; on POSIX "logs" and "a.txt" give
  // "logs/a.txt".
  return TextOf(PathOf(folder) / PathOf(name));
}

}  // namespace velmora
