// The contest's entry categories, in the order an operator is offered them:
// the station dialog's list and the submission form's.
//
//   std::optional<std::string> category = EntryCategoryOf("a-cw");  // "A-CW"
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

inline constexpr std::array<const char*, 11> kEntryCategories = {
    "A-CW", "A-SSB", "A-MIX", "B-CW", "B-SSB", "B-MIX", "C-CW", "C-SSB", "C-MIX", "D-MIX", "E-PSK31,63,125"};

// The list's spelling of `text` when it names a category in another case
// or with blanks around it ("a-cw " gives "A-CW"); nothing otherwise.
std::optional<std::string> EntryCategoryOf(std::string_view text);

}  // namespace velmora
