/*
 * Starts another executable and finds its main window by process id, visibility and title. The
 * program is ended either by WM_CLOSE or, if the owner goes out of scope while it still runs, by
 * terminating it. A failed start leaves the process information zeroed, so Started is false and
 * the wait methods return at once.
 */
#include "tests/ui/harness/running_program.h"

namespace uitest {

namespace {

struct Search {
  DWORD pid;
  HWND found;
};

BOOL CALLBACK FindMain(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<Search*>(param);
  DWORD pid = 0;
  ::GetWindowThreadProcessId(window, &pid);
  wchar_t title[64] = {};
  ::GetWindowTextW(window, title, 64);
  // Enumeration stops at the first visible window of this process whose title matches.
  if (pid == search->pid && ::IsWindowVisible(window) && std::wstring(title) == L"Marlowen Cardivane") {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

std::wstring TestProgramFolder() {
  wchar_t self[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring folder(self);
  // Keeps everything up to and including the last backslash. A path without one gives an empty
  // string, since npos + 1 wraps to 0.
  folder.resize(folder.find_last_of(L'\\') + 1);
  return folder;
}

RunningProgram::RunningProgram(const std::wstring& exe, const std::wstring& arguments) {
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  // The program path is quoted so that spaces in it cannot split the first argument.
  std::wstring command = L"\"" + exe + L"\"";
  if (!arguments.empty()) command += L" " + arguments;
  // CreateProcessW may write into the command line, so it gets the string's own writable buffer.
  if (!::CreateProcessW(exe.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &m_process)) {
    m_process = PROCESS_INFORMATION{};
  }
}

RunningProgram::~RunningProgram() {
  if (m_process.hProcess == nullptr) return;
  // A test that failed half-way leaves no program behind for the next one.
  if (::WaitForSingleObject(m_process.hProcess, 0) == WAIT_TIMEOUT) {
    ::TerminateProcess(m_process.hProcess, 1);
    ::WaitForSingleObject(m_process.hProcess, 10000);
  }
  ::CloseHandle(m_process.hThread);
  ::CloseHandle(m_process.hProcess);
}

HWND RunningProgram::WaitForMainWindow(DWORD timeoutMs) {
  if (!Started()) return nullptr;
  // Elapsed time is an unsigned difference of tick counts, which stays correct across the
  // counter's wrap.
  const DWORD start = ::GetTickCount();
  // The window exists once the process first waits for input; later polls
  // cover a window shown after that.
  ::WaitForInputIdle(m_process.hProcess, timeoutMs);
  do {
    Search search{m_process.dwProcessId, nullptr};
    ::EnumWindows(&FindMain, reinterpret_cast<LPARAM>(&search));
    if (search.found != nullptr) return search.found;
    // Each 50 ms pause also watches the process: once it has exited there is no window left to
    // wait for.
    if (::WaitForSingleObject(m_process.hProcess, 50) == WAIT_OBJECT_0) return nullptr;
  } while (::GetTickCount() - start < timeoutMs);
  return nullptr;
}

DWORD RunningProgram::Close(HWND mainWindow, DWORD timeoutMs) {
  ::PostMessageW(mainWindow, WM_CLOSE, 0, 0);
  return WaitForExit(timeoutMs);
}

DWORD RunningProgram::WaitForExit(DWORD timeoutMs) {
  // STILL_ACTIVE stands both for a process that never started and for one still running after the
  // time-out.
  if (!Started() || ::WaitForSingleObject(m_process.hProcess, timeoutMs) != WAIT_OBJECT_0) return STILL_ACTIVE;
  DWORD code = STILL_ACTIVE;
  ::GetExitCodeProcess(m_process.hProcess, &code);
  return code;
}

}  // namespace uitest
