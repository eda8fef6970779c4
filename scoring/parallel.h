// Work on independent items spread over the machine's cores: each item is
// handed to exactly one thread, and the call returns when all are done.
//
//   ForEachIndex(logs.size(), 0, [&](std::size_t at) { Score(logs[at]); });
#pragma once

#include <cstddef>
#include <functional>

namespace velmora {

// Calls work(0) ... work(count - 1), on up to `threads` threads at once (0:
// one per core). `work` must not throw and must touch only its own item.
void ForEachIndex(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& work);

}  // namespace velmora
