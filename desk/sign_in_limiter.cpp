#include "desk/sign_in_limiter.h"

#include <iterator>

namespace velmora {

void SignInLimiter::Forget(std::deque<std::int64_t>& failures, std::int64_t now) const {
  while (!failures.empty() && failures.front() + kWindowSeconds <= now) failures.pop_front();
}

bool SignInLimiter::Allowed(const std::string& address, std::int64_t now) { return WaitSeconds(address, now) == 0; }

std::int64_t SignInLimiter::WaitSeconds(const std::string& address, std::int64_t now) {
  std::lock_guard<std::mutex> hold(lock_);
  const auto found = failures_.find(address);
  if (found == failures_.end()) return 0;
  Forget(found->second, now);
  if (static_cast<int>(found->second.size()) < kFailures) return 0;
  return found->second.front() + kWindowSeconds - now;
}

void SignInLimiter::Failed(const std::string& address, std::int64_t now) {
  std::lock_guard<std::mutex> hold(lock_);
  if (failures_.size() >= kAddresses && !failures_.contains(address)) {
    // Full: drop every address not shut out (their few failures, aged out
    // or not), all in one pass so that a flood costs one pass per table
    // full; new addresses never free one that is shut out. Only a table of
    // shut addresses alone starts again rather than grow.
    for (auto item = failures_.begin(); item != failures_.end();) {
      Forget(item->second, now);
      item = static_cast<int>(item->second.size()) < kFailures ? failures_.erase(item) : std::next(item);
    }
    if (failures_.size() >= kAddresses) failures_.clear();
  }
  std::deque<std::int64_t>& failures = failures_[address];
  Forget(failures, now);
  failures.push_back(now);
  while (static_cast<int>(failures.size()) > kFailures) failures.pop_front();
}

void SignInLimiter::Succeeded(const std::string& address) {
  std::lock_guard<std::mutex> hold(lock_);
  failures_.erase(address);
}

}  // namespace velmora
