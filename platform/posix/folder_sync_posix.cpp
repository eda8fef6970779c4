/*
 * Opens a folder read-only and calls fsync on it, since a rename changes the folder's entries and
 * not the file's data.
 */
#include "platform/folder_sync.h"

#include <fcntl.h>
#include <unistd.h>

namespace velmora {

bool SyncFolder(const std::filesystem::path& folder) {
  const std::filesystem::path named = folder.empty() ? std::filesystem::path(".") : folder;
  const int descriptor = ::open(named.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return false;
  const bool synced = ::fsync(descriptor) == 0;
  ::close(descriptor);
  return synced;
}

}  // namespace velmora
