/*
 * Checks that a typed entry category is matched as a whole, ignoring case and outer blanks, and
 * comes back in the list's own spelling.
 */
#include "contest/entry_categories.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(EntryCategoriesTest, ACategoryIsKnownInAnyCaseAndWithBlanksButNotInPart) {
  const std::pair<const char*, const char*> cases[] = {
      {"A-CW", "A-CW"},
      {"a-cw", "A-CW"},
      {" e-psk31,63,125\r", "E-PSK31,63,125"},
      {"D-MIX", "D-MIX"},
      {"D-CW", nullptr},
      {"A-CW2", nullptr},
      {"A", nullptr},
      {"", nullptr},
      {"SINGLE-OP ALL HIGH", nullptr},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    const std::optional<std::string> category = EntryCategoryOf(text);
    if (expected == nullptr) {
      // The message is evaluated only when the check fails, that is when a category exists, so the
      // dereference is valid.
      EXPECT_FALSE(category) << *category;
    } else {
      EXPECT_EQ(category, expected);
    }
  }
}

}  // namespace
}  // namespace velmora
