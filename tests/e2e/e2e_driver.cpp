// Drives the shipped program from outside, as a user would: starts it, waits
// for its pages by the controls they show, clicks its buttons, saves pictures
// of the window and closes it. Runs in the same Wine session as the program.
//
//   e2e_driver PROGRAM.exe PICTURE_FOLDER STEP...
//
// Steps, in order (times in seconds):
//   window:T           the main window is up
//   results:T          the results page (list and Recover shown, no worker)
//   failure:T          the failure page (Refresh shown)
//   shot:NAME          PICTURE_FOLDER\NAME.png of the window (or of the open box)
//   shot:NAME:card     ... of the contact card alone
//   worker:T           a worker runs (its progress bar is shown): the phone has
//                      been read and the load started
//   rows               prints the list's row count
//   memory             prints the program's working set now, its highest since
//                      the last memory step (sampled while steps wait) and its
//                      highest of the whole run, in MB
//   list:PATH          writes the list's rows to PATH, one UTF-8 line each:
//                      name TAB phone
//   table:PATH         ... name TAB phone TAB company TAB email
//   deep:T             clicks Deep Scan and waits until its worker has run and
//                      the results page is back, with no worker, the list refilled
//   tick-all           ticks every row with the list header's box and waits until
//                      every row is ticked; a box shown ticked is first clicked
//                      off, and every row must follow it
//   select:ROW         clicks the row (a number, or "filled": the first row whose
//                      phone, company and email are all shown) and waits until the
//                      click has been handled, so the card shows that row
//   copy:PATH          copies the working copy (drive root\marlowen\contacts2.db) to PATH,
//                      and each of its -wal and -journal present to PATH-wal, PATH-journal
//   click:ID           clicks the visible button with control id ID on the main window
//   press:ID           clicks it and waits until the button has gone (Refresh)
//   box:T              a message box owned by the main window is open
//   box-ok             clicks the open box's OK button
//   picker:PATH        the program's folder picker is open: chooses PATH in its
//                      tree, checks the tree shows it chosen and clicks OK
//   picker-virtual     ... chooses My Computer, a folder with no file-system path, and clicks OK
//   picker-cancel      ... clicks Cancel
//   idle               the picker has closed and the window is back on the
//                      results page, enabled, with nothing open over it
//   signal:PATH        creates the file PATH
//   await:PATH:T       waits until the file PATH exists
//   close:T            clicks the close button and waits for the process to end
// Each step prints one line "<step> <result> <ms since start>"; the first
// step that fails prints "FAILED ..." and ends the run with exit code 1,
// after ending the program.
#include <windows.h>
#include <commctrl.h>
#include <objidl.h>
#include <gdiplus.h>
#include <psapi.h>
#include <shlobj.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cwchar>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/win/sessions.h"
#include "base/win/utf16.h"

namespace {

constexpr int kTreeId = 1003;
constexpr int kListId = 1004;
constexpr int kCloseId = 1000;
constexpr int kRecoverId = 1010;
constexpr int kRefreshId = 1033;
constexpr int kDeepScanId = 1034;
// The worker's controls: the progress bar, Pause, Stop, Continue.
constexpr int kWorkerIds[] = {1005, 1006, 1007, 1008};
constexpr int kTicked = 2;  // the list's state image of a ticked row
constexpr int kBoxOkId = 1011;

struct Run {
  PROCESS_INFORMATION process{};
  HWND main = nullptr;
  ULONGLONG start = 0;
  std::wstring pictures;
  std::wstring programFolder;
  SIZE_T peakSinceMark = 0;  // the working set's highest sample since the last memory step

  ULONGLONG Elapsed() const { return ::GetTickCount64() - start; }
  bool Ended() const { return ::WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0; }
  bool Memory(PROCESS_MEMORY_COUNTERS_EX* counters) const {
    counters->cb = sizeof(*counters);
    return ::GetProcessMemoryInfo(process.hProcess, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(counters),
                                  sizeof(*counters)) != FALSE;
  }
  void SampleMemory() {
    PROCESS_MEMORY_COUNTERS_EX counters{};
    if (Memory(&counters) && counters.WorkingSetSize > peakSinceMark) peakSinceMark = counters.WorkingSetSize;
  }
};

bool Visible(HWND h) { return h != nullptr && ::IsWindowVisible(h) != FALSE; }

struct WindowSearch {
  DWORD processId;
  HWND owner;  // null: a top-level window without owner
  HWND found;
};

BOOL CALLBACK FindWindowOf(HWND h, LPARAM param) {
  auto* s = reinterpret_cast<WindowSearch*>(param);
  DWORD pid = 0;
  ::GetWindowThreadProcessId(h, &pid);
  wchar_t className[16] = {};
  ::GetClassNameW(h, className, 16);
  if (pid == s->processId && Visible(h) && ::GetWindow(h, GW_OWNER) == s->owner &&
      std::wcscmp(className, L"#32770") == 0) {
    s->found = h;
    return FALSE;
  }
  return TRUE;
}

HWND TopWindow(const Run& run, HWND owner) {
  WindowSearch search{run.process.dwProcessId, owner, nullptr};
  ::EnumWindows(&FindWindowOf, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

bool ControlShown(const Run& run, int id) { return run.main != nullptr && Visible(::GetDlgItem(run.main, id)); }

bool OnResultsPage(const Run& run) {
  return ControlShown(run, kListId) && ControlShown(run, kTreeId) && ControlShown(run, kRecoverId);
}

bool OnFailurePage(const Run& run) { return ControlShown(run, kRefreshId); }

bool WorkerShown(const Run& run) {
  for (const int id : kWorkerIds) {
    if (ControlShown(run, id)) return true;
  }
  return false;
}

HWND List(const Run& run) { return run.main != nullptr ? ::GetDlgItem(run.main, kListId) : nullptr; }

int RowCount(HWND list) { return static_cast<int>(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)); }

// The contact card: the child dialog of the main window.
HWND Card(const Run& run) {
  for (HWND child = ::GetWindow(run.main, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
    wchar_t className[16] = {};
    ::GetClassNameW(child, className, 16);
    if (Visible(child) && std::wcscmp(className, L"#32770") == 0) return child;
  }
  return nullptr;
}

// A left click at a point of a window's client area, posted as the mouse would.
void ClickAt(HWND window, int x, int y) {
  const LPARAM at = MAKELPARAM(x, y);
  ::PostMessageW(window, WM_MOUSEMOVE, 0, at);
  ::PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
  ::PostMessageW(window, WM_LBUTTONUP, 0, at);
}

// A left click in the middle of a control.
bool Click(HWND control) {
  if (!Visible(control)) return false;
  RECT rc{};
  ::GetClientRect(control, &rc);
  ClickAt(control, rc.right / 2, rc.bottom / 2);
  return true;
}

int PngEncoder(CLSID* clsid) {
  UINT count = 0, bytes = 0;
  Gdiplus::GetImageEncodersSize(&count, &bytes);
  if (bytes == 0) return -1;
  std::vector<unsigned char> buffer(bytes);
  auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
  Gdiplus::GetImageEncoders(count, bytes, codecs);
  for (UINT i = 0; i < count; ++i) {
    if (std::wcscmp(codecs[i].MimeType, L"image/png") == 0) {
      *clsid = codecs[i].Clsid;
      return static_cast<int>(i);
    }
  }
  return -1;
}

// What the screen shows inside the window's rectangle, as a PNG file.
bool SaveWindowPicture(HWND window, const std::wstring& path) {
  ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  ::Sleep(400);
  RECT rc{};
  if (!::GetWindowRect(window, &rc) || rc.right <= rc.left || rc.bottom <= rc.top) return false;
  const int width = rc.right - rc.left;
  const int height = rc.bottom - rc.top;
  HDC screen = ::GetDC(nullptr);
  HDC memory = ::CreateCompatibleDC(screen);
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ old = ::SelectObject(memory, bitmap);
  ::BitBlt(memory, 0, 0, width, height, screen, rc.left, rc.top, SRCCOPY);
  ::SelectObject(memory, old);
  bool saved = false;
  CLSID png{};
  if (PngEncoder(&png) >= 0) {
    Gdiplus::Bitmap picture(bitmap, nullptr);
    saved = picture.Save(path.c_str(), &png, nullptr) == Gdiplus::Ok;
  }
  ::DeleteObject(bitmap);
  ::DeleteDC(memory);
  ::ReleaseDC(nullptr, screen);
  return saved;
}

bool FileExists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Waits up to `seconds` for `done`; false when the time ran out or the program ended.
template <typename Condition>
bool WaitUntil(Run& run, double seconds, Condition done) {
  const ULONGLONG until = ::GetTickCount64() + static_cast<ULONGLONG>(seconds * 1000);
  for (;;) {
    if (run.main == nullptr) run.main = TopWindow(run, nullptr);
    if (done()) return true;
    if (run.Ended() || ::GetTickCount64() > until) return false;
    run.SampleMemory();
    ::Sleep(50);
  }
}

// The shell's folder picker owned by the main window: a dialog with a tree.
HWND FolderPicker(const Run& run) {
  HWND dialog = run.main != nullptr ? TopWindow(run, run.main) : nullptr;
  return dialog != nullptr && ::FindWindowExW(dialog, nullptr, WC_TREEVIEWW, nullptr) != nullptr ? dialog : nullptr;
}

// Memory inside the program's process, for the messages whose argument is a
// pointer the picker reads or fills there.
class RemoteBlock {
 public:
  RemoteBlock(HANDLE process, size_t size)
      : m_process(process), m_at(::VirtualAllocEx(process, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE)) {}
  ~RemoteBlock() {
    if (m_at != nullptr) ::VirtualFreeEx(m_process, m_at, 0, MEM_RELEASE);
  }
  RemoteBlock(const RemoteBlock&) = delete;
  RemoteBlock& operator=(const RemoteBlock&) = delete;

  char* At(size_t offset = 0) const { return static_cast<char*>(m_at) + offset; }
  bool Write(const void* data, size_t size, size_t offset = 0) const {
    return m_at != nullptr && ::WriteProcessMemory(m_process, At(offset), data, size, nullptr) != FALSE;
  }
  bool Read(void* data, size_t size, size_t offset = 0) const {
    return m_at != nullptr && ::ReadProcessMemory(m_process, At(offset), data, size, nullptr) != FALSE;
  }

 private:
  HANDLE m_process;
  void* m_at;
};

// The caption of the item the picker's tree shows selected.
std::wstring PickerSelection(const Run& run, HWND picker) {
  HWND tree = ::FindWindowExW(picker, nullptr, WC_TREEVIEWW, nullptr);
  const auto item = reinterpret_cast<HTREEITEM>(::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
  if (item == nullptr) return std::wstring();
  constexpr int kChars = 512;
  RemoteBlock block(run.process.hProcess, sizeof(TVITEMW) + kChars * sizeof(wchar_t));
  TVITEMW query{};
  query.mask = TVIF_TEXT;
  query.hItem = item;
  query.pszText = reinterpret_cast<wchar_t*>(block.At(sizeof(TVITEMW)));
  query.cchTextMax = kChars;
  wchar_t text[kChars] = {};
  if (!block.Write(&query, sizeof(query)) ||
      !::SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(block.At())) ||
      !block.Read(text, sizeof(text) - sizeof(wchar_t), sizeof(TVITEMW))) {
    return std::wstring();
  }
  return text;
}

// The text of one cell of the program's list, read through `block`, which
// holds an LVITEMW and kCellChars characters in the program's memory.
constexpr int kCellChars = 1024;
std::wstring ListCell(const RemoteBlock& block, HWND list, int row, int column) {
  LVITEMW query{};
  query.iSubItem = column;
  query.pszText = reinterpret_cast<wchar_t*>(block.At(sizeof(LVITEMW)));
  query.cchTextMax = kCellChars;
  wchar_t text[kCellChars] = {};
  if (!block.Write(&query, sizeof(query))) return std::wstring();
  const LRESULT got =
      ::SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(block.At()));
  if (got <= 0 || !block.Read(text, sizeof(text) - sizeof(wchar_t), sizeof(LVITEMW))) return std::wstring();
  return text;
}

// The list's rows as UTF-8 lines of `columns` cells separated by TABs.
std::string ListText(const Run& run, HWND list, int columns, int rows) {
  RemoteBlock block(run.process.hProcess, sizeof(LVITEMW) + kCellChars * sizeof(wchar_t));
  std::string text;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      if (column > 0) text += '\t';
      text += cdv::win::Utf8FromWide(ListCell(block, list, row, column));
    }
    text += '\n';
  }
  return text;
}

// What tells one filling of the list from another: its row count and its
// first rows (the deleted rows come first, and a deep scan replaces them).
std::string ListSignature(const Run& run) {
  HWND list = List(run);
  if (list == nullptr) return std::string();
  const int rows = RowCount(list);
  return std::to_string(rows) + "\n" + ListText(run, list, 2, rows < 50 ? rows : 50);
}

bool WriteFileText(const std::wstring& path, const std::string& text) {
  HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok = ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) != FALSE &&
                  written == text.size();
  ::CloseHandle(file);
  return ok;
}

// One round trip through the window's queue. A sent message overtakes
// posted ones: this waits for what was sent before, not for what was posted.
bool RoundTrip(const Run& run) {
  return ::SendMessageTimeoutW(run.main, WM_NULL, 0, 0, SMTO_NORMAL, 10000, nullptr) != 0;
}

// Clicks `row` in the list, away from its tick box, and waits until the
// program has handled the click (which shows the row on the card). A sent
// message overtakes posted ones, so the wait is for a message posted after
// the click: it moves the list's selection mark to a value the click itself
// never gives; the mark is then put back where the click left it.
bool SelectRow(Run& run, HWND list, int row) {
  ::SendMessageW(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
  RemoteBlock block(run.process.hProcess, sizeof(RECT));
  RECT cell{};
  cell.top = 1;  // the phone column
  cell.left = LVIR_BOUNDS;
  if (!block.Write(&cell, sizeof(cell)) ||
      !::SendMessageW(list, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(block.At())) ||
      !block.Read(&cell, sizeof(cell))) {
    return false;
  }
  const LPARAM marker = row + 1;
  ::SendMessageW(list, LVM_SETSELECTIONMARK, 0, -1);
  ClickAt(list, (cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
  ::PostMessageW(list, LVM_SETSELECTIONMARK, 0, marker);
  const bool handled = WaitUntil(run, 10, [&] {
    return ::SendMessageW(list, LVM_GETSELECTIONMARK, 0, 0) == marker &&
           ::SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED) == row;
  });
  ::SendMessageW(list, LVM_SETSELECTIONMARK, 0, row);
  return handled;
}

bool AllRowsAre(HWND list, bool ticked) {
  const int rows = RowCount(list);
  for (int row = 0; row < rows; ++row) {
    const LRESULT state = ::SendMessageW(list, LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_STATEIMAGEMASK);
    if ((((state & LVIS_STATEIMAGEMASK) >> 12) == kTicked) != ticked) return false;
  }
  return true;
}

// Moves the picker's selection as the user would by walking its tree: the
// picker's own selection message, with the path (`isPath`) or the item list
// copied into the program's memory.
bool SelectInPicker(const Run& run, HWND picker, const void* what, size_t size, bool isPath) {
  RemoteBlock block(run.process.hProcess, size);
  if (!block.Write(what, size)) return false;
  ::SendMessageW(picker, BFFM_SETSELECTIONW, isPath ? TRUE : FALSE, reinterpret_cast<LPARAM>(block.At()));
  return true;
}

// Clicks OK (or Cancel) of the open picker and waits until it has closed.
bool AnswerPicker(Run& run, HWND picker, int button) {
  return Click(::GetDlgItem(picker, button)) && WaitUntil(run, 10, [&] { return !::IsWindow(picker); });
}

bool NoCaseEqual(const std::wstring& a, const std::wstring& b) { return ::lstrcmpiW(a.c_str(), b.c_str()) == 0; }

std::vector<std::wstring> Split(const std::wstring& step) {
  std::vector<std::wstring> parts;
  size_t start = 0;
  for (;;) {
    // A drive letter's colon belongs to the path ("copy:C:\x", "await:C:\x:10").
    size_t colon = step.find(L':', start);
    while (colon != std::wstring::npos && colon == start + 1 && colon + 1 < step.size() && step[colon + 1] == L'\\') {
      colon = step.find(L':', colon + 1);
    }
    parts.push_back(step.substr(start, colon == std::wstring::npos ? std::wstring::npos : colon - start));
    if (colon == std::wstring::npos) return parts;
    start = colon + 1;
  }
}

double Seconds(const std::vector<std::wstring>& parts, size_t index, double fallback) {
  return parts.size() > index ? std::wcstod(parts[index].c_str(), nullptr) : fallback;
}

// The working copy the program reads: its drive prefix + "marlowen\contacts2.db".
std::wstring WorkingCopy(const Run& run) { return run.programFolder.substr(0, 3) + L"marlowen\\contacts2.db"; }

// Runs one step; false when it failed (`result` may say why).
bool Step(Run& run, const std::vector<std::wstring>& parts, std::string* result) {
  const std::wstring& verb = parts[0];
  if (verb == L"window") return WaitUntil(run, Seconds(parts, 1, 30), [&] { return run.main != nullptr; });
  if (verb == L"results") {
    bool failed = false;
    const bool ok = WaitUntil(run, Seconds(parts, 1, 60), [&] {
      failed = OnFailurePage(run);
      return failed || OnResultsPage(run);
    });
    if (failed) *result = "(the failure page came instead)";
    return ok && !failed;
  }
  if (verb == L"failure") {
    bool results = false;
    const bool ok = WaitUntil(run, Seconds(parts, 1, 60), [&] {
      results = OnResultsPage(run);
      return results || OnFailurePage(run);
    });
    if (results) *result = "(the results page came instead)";
    return ok && !results;
  }
  if (verb == L"shot" && parts.size() > 1) {
    HWND box = run.main != nullptr ? TopWindow(run, run.main) : nullptr;
    HWND target = box != nullptr ? box : run.main;
    if (parts.size() > 2 && parts[2] == L"card") target = run.main != nullptr ? Card(run) : nullptr;
    return target != nullptr && SaveWindowPicture(target, run.pictures + L"\\" + parts[1] + L".png");
  }
  if (verb == L"worker") return WaitUntil(run, Seconds(parts, 1, 60), [&] { return WorkerShown(run); });
  if (verb == L"memory") {
    run.SampleMemory();
    PROCESS_MEMORY_COUNTERS_EX counters{};
    if (!run.Memory(&counters)) return false;
    constexpr double kMb = 1024.0 * 1024.0;
    char text[128];
    std::snprintf(text, sizeof(text), "now %.0f MB, peak %.0f MB, run peak %.0f MB", counters.WorkingSetSize / kMb,
                  run.peakSinceMark / kMb, counters.PeakWorkingSetSize / kMb);
    *result = text;
    run.peakSinceMark = 0;
    return true;
  }
  if (verb == L"rows") {
    HWND list = List(run);
    if (list == nullptr) return false;
    *result = std::to_string(RowCount(list));
    return true;
  }
  if ((verb == L"list" || verb == L"table") && parts.size() > 1) {
    HWND list = List(run);
    if (list == nullptr) return false;
    const int rows = RowCount(list);
    *result = std::to_string(rows) + " rows";
    return WriteFileText(parts[1], ListText(run, list, verb == L"list" ? 2 : 4, rows));
  }
  if (verb == L"deep") {
    const std::string before = ListSignature(run);
    if (!WaitUntil(run, 10, [&] {
          return OnResultsPage(run) && !WorkerShown(run) && Click(::GetDlgItem(run.main, kDeepScanId));
        })) {
      *result = "(no Deep Scan button on the results page)";
      return false;
    }
    // The scan of a small phone may end before its worker's controls are
    // ever seen; then the refilled list shows that it ran.
    bool workerSeen = false;
    auto done = [&] {
      if (WorkerShown(run)) {
        workerSeen = true;
        return false;
      }
      return OnResultsPage(run) && (workerSeen || ListSignature(run) != before);
    };
    if (!WaitUntil(run, Seconds(parts, 1, 60), done)) {
      *result = workerSeen ? "(the scan did not end)" : "(no scan started)";
      return false;
    }
    const bool settled = RoundTrip(run) && OnResultsPage(run) && !WorkerShown(run);
    *result = std::to_string(RowCount(List(run))) + " rows" + (workerSeen ? " (worker seen)" : "");
    return settled;
  }
  if (verb == L"tick-all") {
    HWND list = List(run);
    HWND header = list != nullptr ? reinterpret_cast<HWND>(::SendMessageW(list, LVM_GETHEADER, 0, 0)) : nullptr;
    HWND box = header != nullptr ? ::FindWindowExW(header, nullptr, L"Button", nullptr) : nullptr;
    if (box == nullptr) return false;
    const double seconds = Seconds(parts, 1, 30);
    if (::SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED &&
        !(Click(box) && WaitUntil(run, seconds, [&] { return AllRowsAre(list, false); }))) {
      *result = "(the rows did not follow the box clicked off)";
      return false;
    }
    return Click(box) && WaitUntil(run, seconds, [&] { return AllRowsAre(list, true); });
  }
  if (verb == L"select" && parts.size() > 1) {
    HWND list = List(run);
    if (list == nullptr) return false;
    const int rows = RowCount(list);
    int row = -1;
    if (parts[1] == L"filled") {
      RemoteBlock block(run.process.hProcess, sizeof(LVITEMW) + kCellChars * sizeof(wchar_t));
      for (int r = 0; r < rows && row < 0; ++r) {
        if (!ListCell(block, list, r, 1).empty() && !ListCell(block, list, r, 2).empty() &&
            !ListCell(block, list, r, 3).empty()) {
          row = r;
        }
      }
    } else {
      row = static_cast<int>(std::wcstol(parts[1].c_str(), nullptr, 10));
    }
    if (row < 0 || row >= rows) {
      *result = "(no such row)";
      return false;
    }
    RemoteBlock block(run.process.hProcess, sizeof(LVITEMW) + kCellChars * sizeof(wchar_t));
    *result = "row " + std::to_string(row) + " \"" + cdv::win::Utf8FromWide(ListCell(block, list, row, 0)) + "\"";
    return SelectRow(run, list, row);
  }
  if (verb == L"copy" && parts.size() > 1) {
    const std::wstring copy = WorkingCopy(run);
    for (const wchar_t* suffix : {L"-wal", L"-journal"}) {
      if (FileExists(copy + suffix) && !::CopyFileW((copy + suffix).c_str(), (parts[1] + suffix).c_str(), FALSE)) {
        return false;
      }
    }
    return ::CopyFileW(copy.c_str(), parts[1].c_str(), FALSE) != FALSE;
  }
  if (verb == L"click" && parts.size() > 1) {
    const int id = std::wcstol(parts[1].c_str(), nullptr, 10);
    return WaitUntil(run, 10, [&] { return run.main != nullptr && Click(::GetDlgItem(run.main, id)); });
  }
  if (verb == L"press" && parts.size() > 1) {
    const int id = std::wcstol(parts[1].c_str(), nullptr, 10);
    if (!WaitUntil(run, 10, [&] { return run.main != nullptr && Click(::GetDlgItem(run.main, id)); })) return false;
    return WaitUntil(run, 10, [&] { return !ControlShown(run, id); });
  }
  if (verb == L"box") {
    return WaitUntil(run, Seconds(parts, 1, 30),
                     [&] { return run.main != nullptr && TopWindow(run, run.main) != nullptr; });
  }
  if (verb == L"box-ok") {
    HWND box = run.main != nullptr ? TopWindow(run, run.main) : nullptr;
    if (box == nullptr || !Click(::GetDlgItem(box, kBoxOkId))) return false;
    return WaitUntil(run, 10, [&] { return TopWindow(run, run.main) == nullptr; });
  }
  if (verb == L"picker" || verb == L"picker-virtual" || verb == L"picker-cancel") {
    HWND picker = nullptr;
    if (!WaitUntil(run, 30, [&] { return (picker = FolderPicker(run)) != nullptr; })) {
      *result = "(no folder picker opened)";
      return false;
    }
    if (verb == L"picker-cancel") return AnswerPicker(run, picker, IDCANCEL);
    const std::wstring before = PickerSelection(run, picker);
    std::wstring wanted;
    if (verb == L"picker" && parts.size() > 1) {
      const std::wstring& path = parts[1];
      wanted = path.substr(path.find_last_of(L'\\') + 1);
      // The picker finds the path's parents in its tree by their time stamps
      // too: a parent changed meanwhile is missed, so try again a few times.
      for (int attempt = 0; attempt < 10 && !NoCaseEqual(PickerSelection(run, picker), wanted); ++attempt) {
        if (attempt > 0) ::Sleep(300);
        if (!SelectInPicker(run, picker, path.c_str(), (path.size() + 1) * sizeof(wchar_t), true)) return false;
      }
    } else if (verb == L"picker-virtual") {
      PIDLIST_ABSOLUTE computer = nullptr;
      if (FAILED(::SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &computer))) return false;
      const bool sent = SelectInPicker(run, picker, computer, ::ILGetSize(computer), false);
      ::CoTaskMemFree(computer);
      if (!sent) return false;
    } else {
      return false;
    }
    // The tree must show the choice before OK takes it.
    const std::wstring shown = PickerSelection(run, picker);
    *result = "(chose \"" + cdv::win::Utf8FromWide(shown) + "\")";
    const bool chosen = wanted.empty() ? !shown.empty() && shown != before : NoCaseEqual(shown, wanted);
    return chosen && AnswerPicker(run, picker, IDOK);
  }
  if (verb == L"idle") {
    auto settled = [&] {
      return TopWindow(run, run.main) == nullptr && ::IsWindowEnabled(run.main) && OnResultsPage(run);
    };
    // One round trip through the window's queue after it looks settled: a
    // box the picker's answer led to would be open by then.
    return WaitUntil(run, Seconds(parts, 1, 10), settled) &&
           ::SendMessageTimeoutW(run.main, WM_NULL, 0, 0, SMTO_NORMAL, 10000, nullptr) != 0 && settled();
  }
  if (verb == L"signal" && parts.size() > 1) {
    HANDLE file = ::CreateFileW(parts[1].c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    ::CloseHandle(file);
    return true;
  }
  if (verb == L"await" && parts.size() > 1) {
    return WaitUntil(run, Seconds(parts, 2, 60), [&] { return FileExists(parts[1]); });
  }
  if (verb == L"close") {
    if (run.main == nullptr || !Click(::GetDlgItem(run.main, kCloseId))) return false;
    const DWORD waitMs = static_cast<DWORD>(Seconds(parts, 1, 30) * 1000);
    if (::WaitForSingleObject(run.process.hProcess, waitMs) != WAIT_OBJECT_0) return false;
    DWORD code = 0;
    ::GetExitCodeProcess(run.process.hProcess, &code);
    *result = "exit code " + std::to_string(code);
    return true;
  }
  *result = "(unknown step)";
  return false;
}

// Ends a program left running after a failed step: its close request first.
void EndProgram(Run& run) {
  if (run.Ended()) return;
  if (run.main != nullptr) {
    if (HWND box = TopWindow(run, run.main)) ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(1010, BN_CLICKED), 0);
    ::PostMessageW(run.main, WM_CLOSE, 0, 0);
  }
  if (::WaitForSingleObject(run.process.hProcess, 10000) != WAIT_OBJECT_0) {
    ::TerminateProcess(run.process.hProcess, 3);
    ::WaitForSingleObject(run.process.hProcess, 5000);
  }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: e2e_driver PROGRAM.exe PICTURE_FOLDER STEP...\n");
    return 2;
  }
  // Plain LF line ends for the scripts that read the steps.
  _setmode(_fileno(stdout), _O_BINARY);
  const cdv::win::GdiplusSession gdiplus;

  Run run;
  wchar_t full[MAX_PATH] = {};
  ::GetFullPathNameW(argv[1], MAX_PATH, full, nullptr);
  const std::wstring program = full;
  run.programFolder = program.substr(0, program.find_last_of(L'\\'));
  run.pictures = argv[2];
  ::CreateDirectoryW(run.pictures.c_str(), nullptr);

  // Started as from its folder, with a quoted path as the shell would.
  std::wstring commandLine = L"\"" + program + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  run.start = ::GetTickCount64();
  if (!::CreateProcessW(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                        run.programFolder.c_str(), &startup, &run.process)) {
    std::printf("FAILED start: error %lu\n", ::GetLastError());
    return 1;
  }

  int status = 0;
  for (int i = 3; i < argc; ++i) {
    const std::vector<std::wstring> parts = Split(argv[i]);
    std::string result;
    const bool ok = Step(run, parts, &result);
    std::printf("%s%s %s %llu\n", ok ? "" : "FAILED ", cdv::win::Utf8FromWide(argv[i]).c_str(),
                result.empty() ? "ok" : result.c_str(), run.Elapsed());
    std::fflush(stdout);
    if (!ok) {
      if (run.main != nullptr && !run.Ended()) SaveWindowPicture(run.main, run.pictures + L"\\failed-step.png");
      status = 1;
      break;
    }
  }
  EndProgram(run);
  ::CloseHandle(run.process.hThread);
  ::CloseHandle(run.process.hProcess);
  return status;
}
