// Waiting in tests for something another thread or process does.
//
// ScaledWait: how long a test waits. Where programs run slowly, as under
// 32-bit Wine in emulation (about 45 s to start a process, its code many
// times slower), VELMORA_WAIT_SCALE=N stretches every wait N times; the Wine
// wrapper sets it there.
//
//   EXPECT_TRUE(WaitUntil([&] { return folder.Exists("x"); }, ScaledWait(2s)));
#pragma once

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

namespace velmora::testing {

inline std::chrono::milliseconds ScaledWait(std::chrono::milliseconds usual) {
  static const long scale = [] {
    const char* text = std::getenv("VELMORA_WAIT_SCALE");
    const long value = text ? std::strtol(text, nullptr, 10) : 1;
    return value > 0 ? value : 1;
  }();
  return usual * scale;
}

// Polls `condition` every 20 ms until it holds or `timeout` passes, and
// returns its last answer. `betweenPolls`, when given, runs before each pause
// (a window test handles its thread's messages there).
inline bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout,
                      const std::function<void()>& betweenPolls = {}) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return condition();
    if (betweenPolls) betweenPolls();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

}  // namespace velmora::testing
