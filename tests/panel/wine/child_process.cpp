/*
 * Starts a program for a test, waits for its exit code and kills it if it is still running. The
 * process handle obtained at the start is held until destruction, and waiting and killing both
 * work through it. Without a successful start there is no handle, and those calls do nothing.
 */
#include "tests/panel/wine/child_process.h"

#include <cstdlib>
#include <vector>

#include "tests/support/waiting.h"

namespace velmora::panel::testing {

std::string ProgramFolder() {
  char path[MAX_PATH] = {};
  const DWORD length = ::GetModuleFileNameA(/*module=*/nullptr, path, MAX_PATH);
  std::string folder(path, length);
  // The separator is cut off as well, so callers add their own: "C:\t\a.exe" gives "C:\t".
  return folder.substr(0, folder.find_last_of("\\/"));
}

std::string ProgramUnderTest(const std::string& fileName) {
  const char* shipped = std::getenv("VELMORA_SHIPPED_FOLDER");
  return (shipped ? std::string(shipped) : ProgramFolder()) + "\\" + fileName;
}

std::string Quoted(const std::string& argument) { return '"' + argument + '"'; }

ChildProcess::ChildProcess(const std::string& program, const std::string& arguments, const std::string& folder) {
  // Any slash or colon makes it a path that is used unchanged; a bare file name is looked up
  // beside the test.
  const bool fullPath = program.find_first_of("\\/:") != std::string::npos;
  const std::string path = fullPath ? program : ProgramFolder() + "\\" + program;
  std::string commandLine = Quoted(path) + (arguments.empty() ? "" : " " + arguments);
  // CreateProcessA takes the command line as a non-const pointer, hence a copy with its own
  // terminator.
  std::vector<char> writable(commandLine.begin(), commandLine.end());
  writable.push_back('\0');
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  // Under Wine on a loaded machine a start now and then fails for a moment
  // (seen once in a full run, alone it never does): a few tries, a second apart.
  for (int attempt = 0; attempt < 3 && !process_; ++attempt) {
    if (attempt > 0) ::Sleep(1000);
    PROCESS_INFORMATION info{};
    if (::CreateProcessA(path.c_str(), writable.data(), /*process security=*/nullptr, /*thread security=*/nullptr,
                         /*inherit handles=*/FALSE, /*flags=*/0, /*environment=*/nullptr,
                         (folder.empty() ? ProgramFolder() : folder).c_str(), &startup, &info)) {
      ::CloseHandle(info.hThread);
      process_ = info.hProcess;
      id_ = info.dwProcessId;
      startError_ = 0;
    } else {
      startError_ = ::GetLastError();
    }
  }
}

ChildProcess::~ChildProcess() {
  if (!process_) return;
  Kill();
  ::CloseHandle(process_);
}

std::optional<DWORD> ChildProcess::WaitForExit(std::chrono::milliseconds timeout) const {
  // A timeout of zero only asks whether the process has ended.
  if (!process_ || ::WaitForSingleObject(process_, static_cast<DWORD>(timeout.count())) != WAIT_OBJECT_0) {
    return std::nullopt;
  }
  DWORD code = 0;
  ::GetExitCodeProcess(process_, &code);
  return code;
}

void ChildProcess::Kill() {
  // This tests whether there is an exit code, not its value, so a process that ended with 0 counts
  // as ended and keeps its code.
  if (!process_ || WaitForExit(std::chrono::milliseconds(0))) return;
  ::TerminateProcess(process_, 99);
  // TerminateProcess only starts the ending, so the wait is what makes sure the process is gone.
  const auto limit = velmora::testing::ScaledWait(std::chrono::seconds(10));
  ::WaitForSingleObject(process_, static_cast<DWORD>(limit.count()));
}

}  // namespace velmora::panel::testing
