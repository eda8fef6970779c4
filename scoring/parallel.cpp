/*
 * Threads draw indexes from one shared atomic counter, so a slow item holds up only its own
 * thread; the caller works too.
 */
#include "scoring/parallel.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace velmora {

void ForEachIndex(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& work) {
  // hardware_concurrency may return 0 when the core count is unknown.
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  threads = static_cast<unsigned>(std::min<std::size_t>(threads, count));
  std::atomic<std::size_t> next{0};
  auto worker = [&] {
    for (std::size_t at = next++; at < count; at = next++) work(at);
  };
  std::vector<std::thread> helpers;
  for (unsigned helper = 1; helper < threads; ++helper) helpers.emplace_back(worker);
  worker();
  for (std::thread& helper : helpers) helper.join();
}

}  // namespace velmora
