// Looking at other processes' windows from a test: finding them by process
// and class, reading their texts and places, and waiting for a condition.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/waiting.h"

namespace velmora::panel::testing {

// The first top-level window of process `process` whose class name begins
// with `classPrefix`; null when there is none. `visibleOnly` skips hidden
// windows.
HWND FindWindowOf(DWORD process, const std::string& classPrefix, bool visibleOnly);

// The window's text, read with WM_GETTEXT (works across processes).
std::string WindowText(HWND window);

// The child windows of `parent` in their order (front to back, which is the
// order the Tab key follows).
std::vector<HWND> ChildWindows(HWND parent);

// Texts of the static controls inside `dialog`.
std::vector<std::string> StaticTexts(HWND dialog);

// Handles every message waiting for the calling thread's windows.
void PumpThreadMessages();

// WaitUntil that keeps the test's own windows answering while it waits, or
// the system cannot hand them the focus.
inline bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  return velmora::testing::WaitUntil(condition, timeout, PumpThreadMessages);
}

}  // namespace velmora::panel::testing
