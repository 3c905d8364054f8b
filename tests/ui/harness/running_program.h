#pragma once
// A shipped program started as a user starts it, its main window found among
// the top-level windows, and closed the way the user closes it.

#include <windows.h>

#include <string>

namespace uitest {

// The folder of the running test program, with a trailing backslash.
std::wstring TestProgramFolder();

class RunningProgram {
 public:
  // ARGUMENTS follow the quoted program path on the command line.
  explicit RunningProgram(const std::wstring& exe, const std::wstring& arguments = L"");
  ~RunningProgram();
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  bool Started() const { return m_process.hProcess != nullptr; }
  bool Running() const { return Started() && ::WaitForSingleObject(m_process.hProcess, 0) == WAIT_TIMEOUT; }
  // The visible top-level window with the product's title that the process
  // owns, once it has appeared; nullptr after the time-out.
  HWND WaitForMainWindow(DWORD timeoutMs);
  // The exit code, or STILL_ACTIVE when the process does not end in time.
  DWORD WaitForExit(DWORD timeoutMs);
  // Posts WM_CLOSE to the main window and waits for the exit code.
  DWORD Close(HWND mainWindow, DWORD timeoutMs);

 private:
  PROCESS_INFORMATION m_process{};
};

}  // namespace uitest
