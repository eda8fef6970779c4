/*
 * Reads a super-check list into a set of normalised calls and looks calls up in it.
 */
#include "logs/super_check.h"

#include <algorithm>

#include "contest/callsign.h"

namespace velmora {

bool SuperCheck::Contains(std::string_view call) const {
  // Kept in a named local, so that whatever BaseCall returns can still refer to it.
  const std::string normal = NormalCall(call);
  return calls_.count(std::string(BaseCall(normal))) > 0;
}

SuperCheck ReadSuperCheck(std::string_view bytes) {
  SuperCheck list;
  for (std::size_t at = 0; at < bytes.size();) {
    // Without a final newline, find gives npos and the list's size ends the line.
    const std::size_t end = std::min(bytes.find('\n', at), bytes.size());
    const std::string call = NormalCall(bytes.substr(at, end - at));
    at = end + 1;
    if (!call.empty() && call.front() != '#') list.calls_.insert(call);
  }
  return list;
}

}  // namespace velmora
