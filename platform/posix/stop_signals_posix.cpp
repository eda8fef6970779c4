/*
 * Blocks SIGINT and SIGTERM in the constructor and collects them synchronously in Wait(). Both
 * build the same set, and threads inherit the mask of the thread that starts them.
 */
#include "platform/stop_signals.h"

#include <pthread.h>
#include <signal.h>

#include <ctime>

namespace velmora {
namespace {

sigset_t StopSet() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  return set;
}

}  // namespace

StopSignals::StopSignals() {
  const sigset_t set = StopSet();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

bool StopSignals::Wait(std::chrono::milliseconds timeout) {
  const sigset_t set = StopSet();
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(timeout);
  // The nanosecond part must stay below one second: 1500 ms becomes 1 s and 500000000 ns.
  const timespec wait{static_cast<time_t>(seconds.count()),
                      static_cast<long>(std::chrono::nanoseconds(timeout - seconds).count())};
  return sigtimedwait(&set, nullptr, &wait) > 0;
}

void KillThisProcess() {
  ::raise(SIGKILL);
  // Keeps the [[noreturn]] promise, since raise() is declared to return.
  for (;;) {
  }
}

}  // namespace velmora
