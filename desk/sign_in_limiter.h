// How many failed sign-ins an address may make: after kFailures within
// kWindowSeconds it is refused until the first of them is that old. Kept
// in the process (each robot counts its own); bounded in memory, so a flood
// of addresses cannot grow it without end.
//
//   if (!limiter.Allowed(address, now)) return TooManyAttempts();
//   if (!matches) limiter.Failed(address, now); else limiter.Succeeded(address);
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

namespace velmora {

class SignInLimiter {
 public:
  static constexpr int kFailures = 5;
  static constexpr std::int64_t kWindowSeconds = 15 * 60;
  static constexpr std::size_t kAddresses = 100'000;

  // `now` in seconds of any steady count (the tests move it).
  bool Allowed(const std::string& address, std::int64_t now);
  // Seconds until `address` may try again; 0 when it may now.
  std::int64_t WaitSeconds(const std::string& address, std::int64_t now);
  void Failed(const std::string& address, std::int64_t now);
  void Succeeded(const std::string& address);

 private:
  void Forget(std::deque<std::int64_t>& failures, std::int64_t now) const;

  std::mutex lock_;
  std::unordered_map<std::string, std::deque<std::int64_t>> failures_;
};

}  // namespace velmora
