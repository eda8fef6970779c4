#include <windows.h>

#include "platform/disk_folders.h"
#include "platform/win32/wide_text.h"

#include <vector>

namespace velmora {

std::string RunningProgramFolder() {
  // Paths longer than MAX_PATH are cut without an error: grow until it fits.
  for (DWORD size = MAX_PATH; size <= 32768; size *= 2) {
    std::vector<wchar_t> path(size);
    const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), size);
    if (length == 0) return {};
    if (length < size) {
      const std::string file = Utf8FromWide(std::wstring(path.data(), length));
      const std::size_t separator = file.find_last_of("\\/");
      return separator == std::string::npos ? std::string() : file.substr(0, separator + 1);
    }
  }
  return {};
}

}  // namespace velmora
