// The folder operations both system platforms share, on std::filesystem
// with UTF-8 paths. Programs reach them through Platform, never directly.
#pragma once

#include <string>
#include <vector>

#include "platform/status.h"

namespace velmora {

Status ListDiskFiles(const std::string& folder, std::vector<std::string>* names);
Status MakeDiskFolder(const std::string& folder);
bool AreSameDiskFile(const std::string& a, const std::string& b);

// What the running process knows of itself, one implementation per system.
std::string RunningProgramFolder();
bool StandardErrorIsConsole();

}  // namespace velmora
