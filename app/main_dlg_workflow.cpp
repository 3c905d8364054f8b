// The main window's workflow: initialisation, the acquisition and its
// outcome, the load worker, pause, continue and stop, Back, Refresh, timers
// and closing.
#include "app/main_dlg.h"

#include "app/acquisition_plan.h"
#include "app/custom_messages.h"
#include "base/file_system.h"
#include "contacts/loading.h"
#include "base/codepage.h"
#include "platform/siftdb/siftdb_library_win.h"
#include "recovery/sqlite_parse.h"
#include "ui/controls/loading_gif.h"
#include "ui/dialogs/msg_box.h"

namespace {

constexpr UINT_PTR kUpdateCheckTimerId = 3;
constexpr UINT kUpdateCheckDelayMs = 1000;

std::u16string Wide(const std::string& ansi) { return cdv::AnsiToUtf16(ansi); }

void DeleteFileAnsi(const std::string& path) {
  const std::u16string wide = Wide(path);
  ::DeleteFileW(reinterpret_cast<const wchar_t*>(wide.c_str()));
}

void DeleteWithCompanions(const std::string& database) {
  DeleteFileAnsi(database);
  for (const char* suffix : cdv::kCopyCompanions) DeleteFileAnsi(database + suffix);
}

bool FileExistsAnsi(const std::string& path) {
  const std::u16string wide = Wide(path);
  return ::GetFileAttributesW(reinterpret_cast<const wchar_t*>(wide.c_str())) != INVALID_FILE_ATTRIBUTES;
}

bool CopyFileAnsi(const std::string& from, const std::string& to) {
  const std::u16string source = Wide(from);
  const std::u16string target = Wide(to);
  return ::CopyFileW(reinterpret_cast<const wchar_t*>(source.c_str()), reinterpret_cast<const wchar_t*>(target.c_str()),
                     FALSE) != FALSE;
}

bool HasPulledCompanions(const std::string& contactsCopy) {
  for (const char* suffix : cdv::kPulledCompanions) {
    if (FileExistsAnsi(contactsCopy + suffix)) return true;
  }
  return false;
}

// The engine opens its database read-write, and SQLite applies and removes a
// log or journal it finds beside it. When the copy has companions the engine
// gets a scratch copy of all of them instead, so the pulled files keep their
// bytes. Empty when the copy has none, or the scratch copy failed.
std::string ScratchForEngine(const std::string& contactsCopy) {
  if (!HasPulledCompanions(contactsCopy)) return std::string();
  const std::string scratch = contactsCopy.substr(0, contactsCopy.find_last_of('\\') + 1) + "engine-contacts2.db";
  DeleteWithCompanions(scratch);
  bool copied = CopyFileAnsi(contactsCopy, scratch);
  for (const char* suffix : cdv::kPulledCompanions) {
    if (copied && FileExistsAnsi(contactsCopy + suffix)) copied = CopyFileAnsi(contactsCopy + suffix, scratch + suffix);
  }
  if (copied) return scratch;
  DeleteWithCompanions(scratch);
  return std::string();
}

}  // namespace

namespace cdv {

std::string CMainDlg::RelayFolder() const {
  if (m_settings.programFolder.empty()) return ProgramFolderAnsi();
  return Utf16ToAnsi(std::u16string(m_settings.programFolder.begin(), m_settings.programFolder.end()));
}

void CMainDlg::OnInitDialog() {
  ShapeWindow();
  LoadPagePictures();
  CenterWindow();
  CreateControls();

  PrepareWorkingFolder();
  if (!m_settings.updateManifest.empty()) SetTimer(kUpdateCheckTimerId, kUpdateCheckDelayMs);
  m_hPauseEvent.event = win::Event(win::EventReset::kManual, false);
  m_hCancelEvent = win::Event(win::EventReset::kManual, false);
  Take(MainEvent::Started);
  StartAcquisition();
}

void CMainDlg::PrepareWorkingFolder() {
  const WorkingPaths paths = WorkingPathsFor(RelayFolder());
  CreateFolder(Wide(paths.folder));
  m_contactsCopyPath = paths.contactsCopy;
  m_messagesCopyPath = paths.messagesCopy;
  DeleteCopies();
}

void CMainDlg::DeleteCopies() {
  // A companion left from an earlier run must never pair with a new copy.
  DeleteWithCompanions(m_contactsCopyPath);
  DeleteFileAnsi(m_messagesCopyPath);
}

bool CMainDlg::StartWorker(std::function<void()> work) {
  if (!m_worker.Start(std::move(work))) return false;
  m_hWorker = m_worker.Handle();
  return true;
}

void CMainDlg::FinishWorker() {
  // The worker posted its message as its last step; this wait is short.
  m_worker.Join();
  m_hWorker = nullptr;
}

void CMainDlg::StartAcquisition() {
  AcquisitionJob job;
  job.programFolder = RelayFolder();
  job.contactsCopy = m_contactsCopyPath;
  job.timing = m_settings.acquisition;
  job.cancel = m_hCancelEvent.Get();
  m_contactsBefore = StampOf(Wide(m_contactsCopyPath));
  m_messagesBefore = StampOf(Wide(m_messagesCopyPath));
  HWND window = m_hWnd;
  StartWorker([job, window] {
    RunAcquisition(job);
    ::PostMessageW(window, kMsgAcquisitionFinished, 1, 0);
  });
}

void CMainDlg::OnAcquisitionFinished(WPARAM wParam) {
  FinishWorker();
  if (m_frameTimerOn) {
    KillTimer(kLoadingGifTimerId);
    m_frameTimerOn = 0;
  }
  m_frameIndex = 0;
  if (wParam != 1) return;

  if (!ArrivedSince(m_contactsBefore, Wide(m_contactsCopyPath)) &&
      !ArrivedSince(m_messagesBefore, Wide(m_messagesCopyPath))) {
    Take(MainEvent::NoCopyArrived);
    Invalidate(false);
    return;
  }

  m_deletedContactsText = CarveCopies();

  Take(MainEvent::CopyArrived);
  Invalidate(false);
  m_stopRequested = 0;
  m_readerStop.Clear();
  m_hPauseEvent.Run();
  // A load that cannot start ends at once, so the window still reaches its results.
  if (!StartLoad()) PostMessage(kMsgLoadFinished);
}

std::string CMainDlg::CarveCopies() noexcept {
  // The engine runs on this thread, where the message dispatch would
  // swallow an exception halfway through the handler: no load, no page, no
  // way on. A failed parse gives no carved text, as one that found nothing.
  const std::string scratch = ScratchForEngine(m_contactsCopyPath);
  // With companions and no scratch copy the engine does not run: the pulled
  // files are evidence and are never opened for writing.
  if (scratch.empty() && HasPulledCompanions(m_contactsCopyPath)) return std::string();
  const std::string& database = scratch.empty() ? m_contactsCopyPath : scratch;
  std::string carved;
  try {
    if (m_settings.runEngine) {
      carved = m_settings.runEngine(database, m_messagesCopyPath);
    } else {
      SqliteParse engine(database, m_messagesCopyPath);
      engine.startParse(ePaserContacts);
      carved = engine.get_contacts_mem();
    }
  } catch (...) {
    carved.clear();
  }
  if (!scratch.empty()) DeleteWithCompanions(scratch);
  return carved;
}

bool CMainDlg::StartLoad() noexcept try {
  if (!m_reader) {
    m_reader = m_settings.makeReader ? m_settings.makeReader() : std::make_unique<SiftDbLibraryReader>();
  }
  HWND window = m_hWnd;
  HWND progress = m_progress;
  m_tickAll.LoadStarted();
  // The root starts in step with its one category (after Back it may still
  // be ticked), so every click on it during the load reaches the Contacts item.
  SetTreeCheck(m_rootItem, TickStateFor(m_tree.StateIndex(m_contactsItem) == kTicked));
  return StartWorker([this, window, progress] {
    WindowWorkerControl control(
        m_hPauseEvent, m_stopRequested, progress,
        // Pause and stop are offered from here on; the window shows them
        // before the worker goes on.
        [window] { ::SendMessageW(window, kMsgLoadCounted, 0, 0); },
        [this](const std::u16string& label) {
          m_tree.SetCategory(reinterpret_cast<const wchar_t*>(label.c_str()), m_contactsItem, 1);
        });
    try {
      LoadContacts(m_contactsCopyPath, *m_reader, m_loaded, {m_deletedContactsText, m_totalCount, m_doneCount},
                   control);
    } catch (...) {
      // Whatever was loaded stays; the window still reaches its results.
    }
    ::PostMessageW(window, kMsgLoadFinished, 0, 0);
  });
} catch (...) {
  return false;
}

void CMainDlg::OnLoadFinished() {
  Take(MainEvent::LoadFinished);
  FinishWorker();

  // Ticks given in the tree while the load ran were held back; the last one
  // is what the tree shows, and now every record takes it.
  const TickState state = TickStateFor(m_tickAll.LoadFinished(m_loaded));
  SetTreeCheck(m_rootItem, state);
  SetTreeCheck(m_contactsItem, state);
  // Selecting an item that is already selected reports no change, so the
  // list would stay empty: fill it directly then.
  if (m_tree.GetNextItem(nullptr, TVGN_CARET) == m_contactsItem) {
    OnTreeSelectionChanged();
  } else {
    m_tree.SelectItem(m_contactsItem);
  }
}

void CMainDlg::OnPause() {
  // Only a load or a recovery waits on the event; the animation stays, frozen.
  if (!m_flow.On(MainEvent::Pause)) return;
  m_hPauseEvent.Pause();
  ApplyView();
}

void CMainDlg::OnContinue() {
  if (!m_flow.On(MainEvent::Continue)) return;
  m_hPauseEvent.Run();
  ApplyView();
}

void CMainDlg::OnStop() {
  // Wakes a paused worker, which then sees the request and ends its run.
  // Nothing visible changes: the worker's end restores the window.
  m_flow.On(MainEvent::Stop);
  m_stopRequested = 1;
  m_readerStop.Raise();
  m_hPauseEvent.Run();
}

void CMainDlg::OnBack() {
  if (!m_flow.Offers(MainControl::Back)) return;
  CMsgBox box;
  const INT_PTR answer = box.ShowMessage(kMsgBoxWarning, kMsgBoxYes | kMsgBoxNo,
                                         L"Are you sure to go back to reload the data from Android phone?", m_hWnd);
  if (answer != kMsgBoxYesId) return;

  ClearResults();
  m_tree.SetCategory(L"Contacts", m_contactsItem, 0);
  for (HTREEITEM child = m_tree.GetNextItem(m_rootItem, TVGN_CHILD); child != nullptr;
       child = m_tree.GetNextItem(child, TVGN_NEXT)) {
    SetTreeCheck(child, kUnticked);
  }
  m_tree.SelectItem(m_rootItem);

  // ClearResults reset the counters (m_totalCount, m_doneCount).
  m_tickedCount = 0;
  m_progress.SetPos(0);

  Take(MainEvent::BackConfirmed);
  m_frameTimerOn = 0;
  Invalidate(false);
  UpdateWindow();

  DeleteCopies();
  StartAcquisition();
}

void CMainDlg::OnRefresh() {
  if (!Take(MainEvent::Refresh)) return;
  m_frameTimerOn = 0;
  Invalidate(false);
  StartAcquisition();
}

void CMainDlg::OnTimer(UINT_PTR id) {
  if (id == kLoadingGifTimerId) {
    StepLoadingGif(m_hWnd, LoadingGifState{m_loadingImage.get(), m_frameTimerOn, m_frameIndex, m_statusRect});
  } else if (id == kUpdateCheckTimerId) {
    KillTimer(kUpdateCheckTimerId);
    StartUpdateCheck();
  }
}

void CMainDlg::ClearResults() {
  ClearList();
  if (m_contactCard) {
    if (m_contactCard->IsWindow()) m_contactCard->DestroyWindow();
    m_contactCard.reset();
  }
  m_deep.Clear();
  m_loaded.Clear();
  m_deletedContactsText.clear();
  m_totalCount = 0;
  m_doneCount = 0;
}

void CMainDlg::CloseWindow(INT_PTR code) {
  if (m_closing) return;
  m_closing = true;
  // A running worker reads the records, the controls and the pause event:
  // ask it to stop, wake it, and wait for it before any of them goes.
  m_stopRequested = 1;
  m_readerStop.Raise();
  if (m_hPauseEvent.event) m_hPauseEvent.Run();
  m_hCancelEvent.Set();
  FinishWorker();

  m_hPauseEvent.event.Close();
  ClearResults();
  if (m_list && m_list->IsWindow()) m_list->DestroyWindow();
  m_list.reset();
  DeleteCopies();
  if (m_frameTimerOn) {
    KillTimer(kLoadingGifTimerId);
    m_frameTimerOn = 0;
  }
  EndDialog(code);
}

}  // namespace cdv
