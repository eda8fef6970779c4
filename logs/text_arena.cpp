#include "logs/text_arena.h"

#include <algorithm>
#include <cstring>

namespace velmora {

std::string_view TextArena::Keep(std::string_view text) {
  if (text.empty()) return {};
  if (text.size() > kFirstBlock / 4) {
    // A long text gets a block of its own; the current block stays in use.
    longTexts_.push_back(std::make_unique<char[]>(text.size()));
    std::memcpy(longTexts_.back().get(), text.data(), text.size());
    return {longTexts_.back().get(), text.size()};
  }
  if (blockSize_ - used_ < text.size()) {
    blockSize_ = blockSize_ == 0 ? kFirstBlock : std::min(2 * blockSize_, kLargestBlock);
    blocks_.push_back(std::make_unique<char[]>(blockSize_));
    used_ = 0;
  }
  char* const at = blocks_.back().get() + used_;
  std::memcpy(at, text.data(), text.size());
  used_ += text.size();
  return {at, text.size()};
}

}  // namespace velmora
