/*
 * Folder helpers as free functions, which hand their strings to std::filesystem directly. Failures
 * come back as a Status naming the folder, or as false from the comparison.
 */
#include "platform/folders.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace velmora {

Status ListFiles(const std::string& folder, std::vector<std::string>* names) {
  names->clear();
  std::error_code error;
  std::filesystem::directory_iterator entries(folder, error);
  // A failed open or step sets `error`, which ends the loop and is reported below it.
  for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
    std::error_code typeError;
    if (entries->is_regular_file(typeError)) names->push_back(entries->path().filename().string());
  }
  if (error) return Status::Failure(folder, error.message());
  // Directory order is unspecified; sorting goes by bytes, so "B.log" comes before "a.log".
  std::sort(names->begin(), names->end());
  return {};
}

Status MakeFolder(const std::string& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return Status::Failure(folder, error.message());
  return {};
}

bool AreSameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  const bool same = std::filesystem::equivalent(a, b, error);
  return !error && same;
}

std::string InFolder(const std::string& folder, const std::string& name) {
  return (std::filesystem::path(folder) / name).string();
}

}  // namespace velmora
