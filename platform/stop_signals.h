// The signals that stop a server (SIGINT from the terminal, SIGTERM from
// systemd), taken by one thread that waits for them instead of by a
// handler that could run anywhere; and the stop no handler sees. POSIX
// only: the servers are not built for Windows.
//
//   StopSignals signals;                       // before the other threads start
//   while (!signals.Wait(std::chrono::milliseconds(200))) { ... }
//   server.Stop();
#pragma once

#include <chrono>

namespace velmora {

class StopSignals {
 public:
  // Holds SIGINT and SIGTERM back from this thread and from the threads it
  // starts after this, so that only Wait() takes them.
  StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // True when one of them came within `timeout`; false when none did.
  bool Wait(std::chrono::milliseconds timeout);
};

// Ends this process at once, as a power cut would: no destructor, no
// buffer flushed (for the tests that stop a server between two steps).
[[noreturn]] void KillThisProcess();

}  // namespace velmora
