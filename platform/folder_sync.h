// A rename that survives a power cut: after a file is renamed into place,
// its folder's entry is written to the disk too. POSIX only, for the
// robot's database backups.
//
//   std::filesystem::rename(partial, target);
//   SyncFolder(target.parent_path());
#pragma once

#include <filesystem>

namespace velmora {

// Writes the folder's entries to the disk. True when they were; false when
// the folder cannot be opened or the system refuses (the rename itself
// stands either way). An empty path is the current folder.
bool SyncFolder(const std::filesystem::path& folder);

}  // namespace velmora
