// The texts of a log's QSOs, kept in large blocks: each text costs its bytes
// and nothing more, and every view into it stays valid as long as the arena
// (moving the arena moves no text).
//
//   TextArena texts;
//   std::string_view call = texts.Keep("UA3XYZ");
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace velmora {

class TextArena {
 public:
  TextArena() = default;
  TextArena(TextArena&&) = default;
  TextArena& operator=(TextArena&&) = default;
  // A copy would leave the views of its owner pointing into this one.
  TextArena(const TextArena&) = delete;
  TextArena& operator=(const TextArena&) = delete;

  // A lasting copy of `text`; "" costs nothing.
  std::string_view Keep(std::string_view text);

 private:
  // Blocks double from small to large, so that the many small logs of a
  // contest waste little and a big one needs few blocks.
  static constexpr std::size_t kFirstBlock = 1024;
  static constexpr std::size_t kLargestBlock = 64 * 1024;
  std::vector<std::unique_ptr<char[]>> blocks_;
  std::vector<std::unique_ptr<char[]>> longTexts_;
  std::size_t blockSize_ = 0;  // of the last block
  std::size_t used_ = 0;       // of the last block
};

}  // namespace velmora
