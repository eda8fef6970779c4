/*
 * Matches a typed category against the fixed list after trimming, and returns the list's own
 * spelling.
 */
#include "contest/entry_categories.h"

#include "contest/ascii.h"

namespace velmora {

std::optional<std::string> EntryCategoryOf(std::string_view text) {
  text = Trimmed(text, kWhiteSpace);
  for (const char* known : kEntryCategories) {
    const std::string_view name = known;
    if (name.size() != text.size()) continue;
    bool same = true;
    for (std::size_t at = 0; at < name.size() && same; ++at) {
      // Only the typed side is upper-cased, so a listed name with small letters would never match.
      const char c = text[at] >= 'a' && text[at] <= 'z' ? static_cast<char>(text[at] - 'a' + 'A') : text[at];
      same = c == name[at];
    }
    if (same) return std::string(name);
  }
  return std::nullopt;
}

}  // namespace velmora
