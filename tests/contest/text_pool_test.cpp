/*
 * Checks a pool that stores each distinct text once and hands out a number for it. Add returns the
 * number a text already has or gives it a new one, Find only looks it up, and indexing leads back
 * from number to text. The empty text is present from the start and survives Clear.
 */
#include "contest/text_pool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora {
namespace {

TEST(TextPool, EachDistinctTextHasOneStableNumber) {
  TextPool texts;
  EXPECT_EQ(texts.Find(""), TextPool::kEmpty);
  EXPECT_EQ(texts[TextPool::kEmpty], "");
  const TextId band = texts.Add("80");
  EXPECT_NE(band, TextPool::kEmpty);
  EXPECT_EQ(texts.Add("80"), band);
  EXPECT_EQ(texts.Find("80"), band);
  EXPECT_EQ(texts.Find("080"), std::nullopt);
  EXPECT_EQ(texts.Add(""), TextPool::kEmpty);
  // Case, blanks and bytes past a zero all tell texts apart.
  const std::string withZero("UA\0X", 4);
  // The text with a zero byte stands beside plain "UA", which is what it would shrink to if the
  // pool stopped at the zero.
  const TextId ids[] = {texts.Add("ua3abc"), texts.Add("UA3ABC"), texts.Add("UA3ABC "), texts.Add(withZero),
                        texts.Add("UA")};
  for (std::size_t i = 0; i < std::size(ids); ++i) {
    for (std::size_t j = i + 1; j < std::size(ids); ++j) EXPECT_NE(ids[i], ids[j]) << i << " " << j;
  }
  EXPECT_EQ(texts[ids[3]], withZero);
}

TEST(TextPool, NumbersAndTextsSurviveGrowth) {
  TextPool texts;
  std::vector<TextId> ids;
  std::vector<const std::string*> addresses;
  for (int serial = 0; serial < 20000; ++serial) {
    ids.push_back(texts.Add(std::to_string(serial)));
    // Taken right after each Add, so the first address has to survive 19999 later additions.
    addresses.push_back(&texts[ids.back()]);
  }
  EXPECT_EQ(texts.size(), 20001u);
  for (int serial = 0; serial < 20000; ++serial) {
    const std::string text = std::to_string(serial);
    ASSERT_EQ(texts.Find(text), ids[static_cast<std::size_t>(serial)]) << text;
    ASSERT_EQ(texts[ids[static_cast<std::size_t>(serial)]], text);
    // A text never moves, so references to it stay valid.
    ASSERT_EQ(&texts[ids[static_cast<std::size_t>(serial)]], addresses[static_cast<std::size_t>(serial)]);
  }
  EXPECT_EQ(texts.Find("20000"), std::nullopt);
}

TEST(TextPool, ClearForgetsAllButTheEmptyText) {
  TextPool texts;
  texts.Add("UA3ABC");
  texts.Add("80");
  texts.Clear();
  EXPECT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts.Find("UA3ABC"), std::nullopt);
  EXPECT_EQ(texts.Find(""), TextPool::kEmpty);
  // 80 was the second text added before Clear and now gets 1, so a number must not be kept across
  // a Clear.
  EXPECT_EQ(texts.Add("80"), 1u);  // numbering starts again
}

}  // namespace
}  // namespace velmora
