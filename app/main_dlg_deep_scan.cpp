// Deep Scan: the copy of the phone's database and its companions read by
// the deep scan in a worker, with pause and stop; when it ends, the carved
// rows give way to one row per rebuilt deleted contact, and the card shows
// rebuilt contacts whole and live ones with their earlier values.
#include "app/main_dlg.h"

#include <cmath>

#include "app/custom_messages.h"
#include "base/local_time.h"
#include "ui/dialogs/msg_box.h"
#include "ui/dialogs/rebuilt_card_content.h"

namespace cdv {

void CMainDlg::OnDeepScan() {
  // Offered in the results with no worker: the records stay as they are
  // while the scan reads only the copy.
  if (!Take(MainEvent::DeepScanStarted)) return;
  m_stopRequested = 0;
  m_progress.SetPos(0);
  m_hPauseEvent.Run();
  m_deepPending = deep::DeepScanResult{};

  HWND window = m_hWnd;
  HWND progress = m_progress;
  const std::string database = m_contactsCopyPath;
  const bool started = StartWorker([this, window, progress, database] {
    WindowWorkerControl control(m_hPauseEvent, m_stopRequested, progress);
    deep::DeepScanOptions options;
    options.progress = [&control](double done) {
      if (!std::isfinite(done)) done = 0;
      control.SetProgress(static_cast<int>(std::fmin(std::fmax(done, 0.0), 1.0) * 100.0));
      control.WaitWhilePaused();
      return !control.StopRequested();
    };
    try {
      m_deepPending = deep::RunDeepScan(database, options);
    } catch (...) {
      m_deepPending = deep::DeepScanResult{};
      m_deepPending.status = deep::DeepScanStatus::kUnreadable;
    }
    // A stop asked for after the scan's last look still leaves the results as they were.
    if (control.StopRequested()) m_deepPending.status = deep::DeepScanStatus::kStopped;
    ::PostMessageW(window, kMsgDeepScanFinished, 0, 0);
  });
  if (!started) {
    m_deepPending.status = deep::DeepScanStatus::kUnreadable;
    PostMessage(kMsgDeepScanFinished);
  }
}

void CMainDlg::OnDeepScanFinished() {
  Take(MainEvent::DeepScanFinished);
  FinishWorker();
  m_progress.SetPos(100);
  deep::DeepScanResult result = std::move(m_deepPending);
  m_deepPending = deep::DeepScanResult{};

  if (result.status == deep::DeepScanStatus::kStopped) return;  // the results stay as they were
  if (result.status != deep::DeepScanStatus::kOk) {
    CMsgBox box;
    box.ShowMessage(kMsgBoxError, kMsgBoxOk,
                    L"Deep Scan could not read the copy of the phone's database. The results are unchanged.", m_hWnd);
    return;
  }

  // New rows start ticked when every record is, as a load ticks what it finds.
  const bool ticked = m_tree.StateIndex(m_contactsItem) == kTicked;
  m_deep.Take(std::move(result.contacts), ticked);
  const std::u16string label = DeepContactsLabel(m_loaded, m_deep);
  m_tree.SetCategory(reinterpret_cast<const wchar_t*>(label.c_str()), m_contactsItem, 1);
  if (m_currentItem == m_contactsItem) {
    ClearList();
    m_list->Header().SetCheckAll(m_tree.StateIndex(m_contactsItem) != kUnticked);
    FillContactsList();
  }
}

CardContent CMainDlg::CardContentOf(const ContactRecord& record) const {
  if (const deep::RebuiltContact* rebuilt = m_deep.ContactOf(&record)) {
    const std::optional<std::tm> deletedAt =
        rebuilt->deletedAtMs ? LocalTimeOfUnixMs(*rebuilt->deletedAtMs) : std::nullopt;
    return RebuiltCardContent(*rebuilt, deletedAt ? &*deletedAt : nullptr);
  }
  CardContent content = ContactCardOwner::CardContentOf(record);
  if (m_deep.Active() && record.deleted == 0) AddEarlierLines(content, m_deep.EarlierOf(record.id));
  return content;
}

}  // namespace cdv
