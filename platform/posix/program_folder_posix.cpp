/*
 * Finds the running executable's folder by reading the /proc/self/exe link.
 */
#include "platform/disk_folders.h"

#include <unistd.h>

#include <array>

namespace velmora {

std::string RunningProgramFolder() {
  std::array<char, 4096> path{};
  const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
  // readlink cuts a long path without an error, so a completely filled buffer counts as failure
  // too.
  if (length <= 0 || static_cast<std::size_t>(length) >= path.size()) return {};
  const std::string file(path.data(), static_cast<std::size_t>(length));
  return file.substr(0, file.rfind('/') + 1);
}

}  // namespace velmora
