#include "logs/text_arena.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora {
namespace {

// Views must survive more blocks, long texts and a move of the arena.
TEST(TextArena, KeptTextsStayPutThroughGrowthAndMoves) {
  TextArena arena;
  std::vector<std::pair<std::string, std::string_view>> kept;
  for (int i = 0; i < 20000; ++i) {
    const std::string text = i % 997 == 0 ? std::string(5000, static_cast<char>('a' + i % 26)) : "UA" + std::to_string(i);
    kept.emplace_back(text, arena.Keep(text));
  }
  EXPECT_TRUE(arena.Keep("").empty());
  TextArena moved = std::move(arena);
  for (const auto& [text, view] : kept) ASSERT_EQ(view, text);
}

}  // namespace
}  // namespace velmora
