/*
 * Drives a modal main window through a list of test steps. RunMainWindow starts a 20 ms thread
 * timer whose Tick callback retries the current step until it returns true, then moves on to the
 * next. If a step outlasts its timeout, or the window stays open 5 s after the last step, the
 * driver closes any owned popup and then the window, with code -2 or -3. The timer reaches the
 * run's state only through g_state, which is set just for the length of DoModal. The other helpers
 * post synthetic key and mouse messages and read list and tree state through Probe.
 */
#include "tests/app/mainwindow/main_window_driver.h"

#include <memory>
#include <optional>

#include "tests/app/mainwindow/program_folder.h"
#include "ui/controls/list_row_layout.h"
#include "ui/controls/skin.h"
#include "ui/dialogs/msg_box.h"

namespace mwtest {

WindowProgram::WindowProgram() {
  INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_BAR_CLASSES | ICC_TREEVIEW_CLASSES | ICC_LISTVIEW_CLASSES};
  ::InitCommonControlsEx(&icc);
  cdv::SetImageFolder(TestProgramFolder() + L"image\\");
}
namespace {

// The state one run shares with Tick: index is the next step to try, and stepStart is when that
// step became current. busy keeps Tick from working again while a step or close is still under way
// in an earlier call.
struct DriverState {
  CMainDlg* dlg = nullptr;
  std::vector<Step> steps;
  size_t index = 0;
  DWORD stepStart = 0;
  DWORD finishedAt = 0;
  bool busy = false;
  bool closing = false;
  INT_PTR closeCode = 0;
  std::string failedStep;
};

// Thread timer callbacks get no user pointer, so the state is reached through this global, which
// is non-null only inside RunMainWindow.
DriverState* g_state = nullptr;

struct PopupSearch {
  HWND main;
  HWND found;
};

// Returning FALSE stops the enumeration at the first visible window, other than main, that main
// owns.
BOOL CALLBACK FindOwnedPopup(HWND h, LPARAM param) {
  auto* s = reinterpret_cast<PopupSearch*>(param);
  if (h != s->main && ::IsWindowVisible(h) && ::GetWindow(h, GW_OWNER) == s->main) {
    s->found = h;
    return FALSE;
  }
  return TRUE;
}

// While a popup is open, this only posts clicks to it and returns. Later ticks call it again, so
// the main window is closed only once no owned popup is left.
void CloseEverything(DriverState& s) {
  HWND main = s.dlg->m_hWnd;
  if (main == nullptr) return;
  if (HWND popup = OwnedPopup(main)) {
    // Message box: its close button; about box: its own close id.
    ::PostMessageW(popup, WM_COMMAND, MAKEWPARAM(1010, BN_CLICKED), 0);
    ::PostMessageW(popup, WM_COMMAND, MAKEWPARAM(1024, BN_CLICKED), 0);
    return;
  }
  s.dlg->CloseWindow(s.closeCode);
}

void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
  DriverState* s = g_state;
  if (s == nullptr || s->busy || s->dlg == nullptr || s->dlg->m_hWnd == nullptr) return;
  s->busy = true;
  const DWORD now = ::GetTickCount();
  if (s->closing) {
    CloseEverything(*s);
  } else if (s->index < s->steps.size()) {
    Step& step = s->steps[s->index];
    if (step.run(*s->dlg)) {
      ++s->index;
      s->stepStart = ::GetTickCount();
      if (s->index == s->steps.size()) s->finishedAt = s->stepStart;
    } else if (now - s->stepStart > step.timeoutMs) {
      s->failedStep = step.name;
      s->closing = true;
      s->closeCode = -2;
    }
  } else if (now - s->finishedAt > 5000) {
    s->failedStep = "(window left open after the last step)";
    s->closing = true;
    s->closeCode = -3;
  }
  s->busy = false;
}

}  // namespace

// Wraps the action so that the step always succeeds on its first run.
Step Do(std::string name, std::function<void(CMainDlg&)> action) {
  return Step{std::move(name), [action](CMainDlg& d) {
                action(d);
                return true;
              }};
}

Step WaitFor(std::string name, std::function<bool(CMainDlg&)> condition, DWORD timeoutMs) {
  return Step{std::move(name), std::move(condition), timeoutMs};
}

// start is filled on the first run, so the pause counts from when the step becomes current. ORing
// with 1 keeps it nonzero, because 0 means not started. It lives behind a shared pointer so it
// persists across calls of the copied lambda. The timeout of ms+5000 keeps the pause itself from
// failing.
Step Pause(DWORD ms) {
  auto start = std::make_shared<DWORD>(0);
  return Step{"pause",
              [start, ms](CMainDlg&) {
                if (*start == 0) *start = ::GetTickCount() | 1;
                return ::GetTickCount() - *start >= ms;
              },
              ms + 5000};
}

MainWindowSettings QuickSettings(const std::wstring& programFolder) {
  MainWindowSettings settings;
  settings.programFolder = programFolder;
  settings.acquisition.startDelayMs = 200;
  settings.acquisition.commandTimeoutMs = 60000;
  // Answers the folder request with an empty optional instead of asking the user.
  settings.pickFolder = [](HWND) { return std::optional<std::wstring>(); };
  return settings;
}

// Succeeds at once, but only on a later tick. Posted messages are handled before WM_TIMER, so the
// previous step's posts have been processed by then.
Step AfterPostedMessages() {
  return Step{"after the posted messages", [](CMainDlg&) { return true; }};
}

RunResult RunMainWindow(CMainDlg& dlg, std::vector<Step> steps) {
  DriverState state;
  state.dlg = &dlg;
  state.steps = std::move(steps);
  state.stepStart = ::GetTickCount();
  g_state = &state;
  const UINT_PTR timer = ::SetTimer(nullptr, 0, 20, &Tick);
  RunResult result;
  result.code = dlg.DoModal(nullptr);
  ::KillTimer(nullptr, timer);
  g_state = nullptr;
  result.failedStep = state.failedStep;
  // If the window closed on its own before all steps ran, this reports the step that was still
  // pending.
  if (result.failedStep.empty() && state.index < state.steps.size()) {
    result.failedStep = "(window ended before step: " + state.steps[state.index].name + ")";
  }
  return result;
}

HWND OwnedPopup(HWND main) {
  PopupSearch search{main, nullptr};
  ::EnumThreadWindows(::GetCurrentThreadId(), &FindOwnedPopup, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::wstring MessageBoxText(HWND box) {
  auto* core = cdv::fw::CDialogImplCore::FromHandle(box);
  auto* msgBox = dynamic_cast<cdv::CMsgBox*>(core);
  return msgBox != nullptr ? msgBox->Text() : std::wstring();
}

// lParam holds a repeat count of 1 and the scan code in bits 16-23. For key-up, bits 30 and 31 are
// also set.
void PostKey(HWND window, UINT vk) {
  const UINT scan = ::MapVirtualKeyW(vk, MAPVK_VK_TO_VSC);
  ::PostMessageW(window, WM_KEYDOWN, vk, 1 | (scan << 16));
  ::PostMessageW(window, WM_KEYUP, vk, 1 | (scan << 16) | (3u << 30));
}

void ClickAt(HWND window, int x, int y) {
  const LPARAM at = MAKELPARAM(x, y);
  ::PostMessageW(window, WM_MOUSEMOVE, 0, at);
  ::PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
  ::PostMessageW(window, WM_LBUTTONUP, 0, at);
}

// Returns false while the control is hidden, so WaitFor keeps retrying until it appears.
bool ClickControl(HWND control) {
  if (!Visible(control)) return false;
  RECT rc{};
  ::GetClientRect(control, &rc);
  ClickAt(control, rc.right / 2, rc.bottom / 2);
  return true;
}

bool Visible(HWND h) { return h != nullptr && ::IsWindowVisible(h) != FALSE; }

// Results are showing when the dialog is on page 2 with no worker, the recover button and tree are
// visible, and the progress control is hidden.
bool InResults(CMainDlg& d) {
  return d.Probe().page == 2 && d.Probe().worker == nullptr && Visible(Item(d, CDV_ID_RECOVER)) &&
         Visible(d.Probe().tree->m_hWnd) && !Visible(d.Probe().progress);
}

Step ClickStep(std::string name, int id) {
  return WaitFor(std::move(name), [id](CMainDlg& d) { return ClickControl(Item(d, id)); });
}

// The box text is captured before the button is clicked, so text must point to storage that
// outlives the run.
Step AnswerBox(std::string name, int buttonId, std::wstring* text) {
  return WaitFor(std::move(name), [buttonId, text](CMainDlg& d) {
    HWND box = OwnedPopup(d.m_hWnd);
    if (box == nullptr) return false;
    if (text != nullptr) *text = MessageBoxText(box);
    return ClickControl(::GetDlgItem(box, buttonId));
  });
}

int RowCount(CMainDlg& dlg) {
  cdv::CListViewCheck1* list = dlg.Probe().list;
  return list ? list->GetItemCount() : 0;
}

// Each row's lParam holds a pointer to its record. The result is null when there is no list or the
// row can't be read.
cdv::ContactRecord* RowRecord(CMainDlg& dlg, int row) {
  LVITEMW item{};
  item.mask = LVIF_PARAM;
  item.iItem = row;
  cdv::CListViewCheck1* list = dlg.Probe().list;
  if (!list || !list->GetItem(&item)) return nullptr;
  return reinterpret_cast<cdv::ContactRecord*>(item.lParam);
}

std::wstring RowText(CMainDlg& dlg, int row, int column) {
  cdv::CListViewCheck1* list = dlg.Probe().list;
  return list ? list->GetItemText(row, column) : std::wstring();
}

int RowState(CMainDlg& dlg, int row) {
  cdv::CListViewCheck1* list = dlg.Probe().list;
  return list ? list->RowState(row) : -1;
}

int TreeState(CMainDlg& dlg, HTREEITEM item) { return dlg.Probe().tree->StateIndex(item); }

std::wstring TreeText(CMainDlg& dlg, HTREEITEM item) { return dlg.Probe().tree->GetItemText(item); }

HWND Item(CMainDlg& dlg, int id) { return ::GetDlgItem(dlg.m_hWnd, id); }

// The row is scrolled into view before its rectangle is read. The click lands at the centre of the
// check zone, which is computed from the row bounds and the checkbox image size.
bool ClickRowCheck(CMainDlg& dlg, int row) {
  cdv::CListViewCheck1* list = dlg.Probe().list;
  if (!list) return false;
  list->SendMessage(LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
  RECT bounds{};
  if (!list->GetItemRect(row, &bounds, LVIR_BOUNDS)) return false;
  const cdv::fw::Rect zone = cdv::ListCheckZone(cdv::fw::Rect{bounds.left, bounds.top, bounds.right, bounds.bottom},
                                                static_cast<int>(cdv::fw::ImageWidth(list->m_checkBoxImage.get())),
                                                static_cast<int>(cdv::fw::ImageHeight(list->m_checkBoxImage.get())));
  ClickAt(list->m_hWnd, (zone.left + zone.right) / 2, (zone.top + zone.bottom) / 2);
  return true;
}

}  // namespace mwtest
