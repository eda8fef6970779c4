// How often an address may try something that costs us or someone else:
// a failed sign-in, an appeal sent. After `attempts` counted within
// `windowSeconds` the address is refused until the first of them is that
// old. Kept in the process (each robot counts its own); bounded in memory,
// so a flood of addresses cannot grow it without end.
//
//   if (!limiter.Allowed(address, now)) return TooManyAttempts();
//   if (!matches) limiter.Count(address, now); else limiter.Clear(address);
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

namespace velmora {

class AttemptLimiter {
 public:
  // Failed sign-ins: five in a quarter of an hour.
  static constexpr int kFailures = 5;
  static constexpr std::int64_t kWindowSeconds = 15 * 60;
  static constexpr std::size_t kAddresses = 100'000;

  explicit AttemptLimiter(int attempts = kFailures, std::int64_t windowSeconds = kWindowSeconds)
      : attempts_(attempts), windowSeconds_(windowSeconds) {}

  // `now` in seconds of any steady count (the tests move it).
  bool Allowed(const std::string& address, std::int64_t now);
  // Seconds until `address` may try again; 0 when it may now.
  std::int64_t WaitSeconds(const std::string& address, std::int64_t now);
  // One attempt more for `address`.
  void Count(const std::string& address, std::int64_t now);
  // Forgets the address's attempts (a sign-in that succeeded).
  void Clear(const std::string& address);

 private:
  void Forget(std::deque<std::int64_t>& attempts, std::int64_t now) const;

  const int attempts_;
  const std::int64_t windowSeconds_;
  std::mutex lock_;
  std::unordered_map<std::string, std::deque<std::int64_t>> counted_;
};

}  // namespace velmora
