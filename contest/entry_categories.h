// The contest's entry categories, in the order an operator is offered them:
// the station dialog's list and the submission form's.
//
//   if (!IsEntryCategory(category)) refuse("unknown category");
#pragma once

#include <array>
#include <string_view>

namespace velmora {

inline constexpr std::array<const char*, 11> kEntryCategories = {
    "A-CW", "A-SSB", "A-MIX", "B-CW", "B-SSB", "B-MIX", "C-CW", "C-SSB", "C-MIX", "D-MIX", "E-PSK31,63,125"};

// True for one of kEntryCategories exactly (no other case, no blanks).
bool IsEntryCategory(std::string_view category);

}  // namespace velmora
