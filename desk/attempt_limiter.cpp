#include "desk/attempt_limiter.h"

#include <iterator>

namespace velmora {

void AttemptLimiter::Forget(std::deque<std::int64_t>& attempts, std::int64_t now) const {
  while (!attempts.empty() && attempts.front() + windowSeconds_ <= now) attempts.pop_front();
}

bool AttemptLimiter::Allowed(const std::string& address, std::int64_t now) { return WaitSeconds(address, now) == 0; }

std::int64_t AttemptLimiter::WaitSeconds(const std::string& address, std::int64_t now) {
  std::lock_guard<std::mutex> hold(lock_);
  const auto found = counted_.find(address);
  if (found == counted_.end()) return 0;
  Forget(found->second, now);
  if (static_cast<int>(found->second.size()) < attempts_) return 0;
  return found->second.front() + windowSeconds_ - now;
}

void AttemptLimiter::Count(const std::string& address, std::int64_t now) {
  std::lock_guard<std::mutex> hold(lock_);
  if (counted_.size() >= kAddresses && !counted_.contains(address)) {
    // Full: drop every address not shut out (their few attempts, aged out
    // or not), all in one pass so that a flood costs one pass per table
    // full; new addresses never free one that is shut out. Only a table of
    // shut addresses alone starts again rather than grow.
    for (auto item = counted_.begin(); item != counted_.end();) {
      Forget(item->second, now);
      item = static_cast<int>(item->second.size()) < attempts_ ? counted_.erase(item) : std::next(item);
    }
    if (counted_.size() >= kAddresses) counted_.clear();
  }
  std::deque<std::int64_t>& attempts = counted_[address];
  Forget(attempts, now);
  attempts.push_back(now);
  while (static_cast<int>(attempts.size()) > attempts_) attempts.pop_front();
}

void AttemptLimiter::Clear(const std::string& address) {
  std::lock_guard<std::mutex> hold(lock_);
  counted_.erase(address);
}

}  // namespace velmora
