// Folders for the committee's tools: the logs of a folder, and the folder
// the reports go into.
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

// `folder` and `name` joined with the system's separator.
std::string InFolder(const std::string& folder, const std::string& name);

}  // namespace velmora
