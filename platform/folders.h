// Folders for the committee's tools: the logs of a folder, the folder the
// reports go into, and whether an output would overwrite an input. Paths
// and names are UTF-8 on every system.
#pragma once

#include <string>
#include <vector>

#include "platform/status.h"

namespace velmora {

// The names of the regular files directly in `folder`, sorted, so that a
// run over the same folder reads the same files in the same order.
Status ListFiles(const std::string& folder, std::vector<std::string>* names);

// Makes `folder` and any missing parent; an existing folder is fine.
Status MakeFolder(const std::string& folder);

// True when both paths name one existing file (through links, relative
// parts and, on Windows, another spelling); false when either is missing.
bool AreSameFile(const std::string& a, const std::string& b);

// `folder` and `name` joined with the system's separator.
std::string InFolder(const std::string& folder, const std::string& name);

}  // namespace velmora
