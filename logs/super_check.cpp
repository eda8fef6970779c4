#include "logs/super_check.h"

#include <algorithm>

#include "logs/country_file.h"

namespace velmora {

std::string_view BaseCall(std::string_view call) {
  std::string_view longest;
  for (std::size_t from = 0; from <= call.size();) {
    const std::size_t slash = std::min(call.find('/', from), call.size());
    const std::string_view part = call.substr(from, slash - from);
    if (part.size() > longest.size()) longest = part;
    from = slash + 1;
  }
  return longest;
}

bool SuperCheck::Contains(std::string_view call) const {
  const std::string normal = NormalCall(call);
  return calls_.count(std::string(BaseCall(normal))) > 0;
}

SuperCheck ReadSuperCheck(std::string_view bytes) {
  SuperCheck list;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t end = std::min(bytes.find('\n', at), bytes.size());
    const std::string call = NormalCall(bytes.substr(at, end - at));
    at = end + 1;
    if (!call.empty() && call.front() != '#') list.calls_.insert(call);
  }
  return list;
}

}  // namespace velmora
