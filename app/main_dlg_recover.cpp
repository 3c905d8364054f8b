// Recover: the ticked records written to a new time-stamped folder under a
// folder the user picks, by the recovery worker, with pause and stop.
#include "app/main_dlg.h"

#include <algorithm>
#include <cwchar>
#include <string>

#include "app/custom_messages.h"
#include "contacts/export_paths.h"
#include "export/deep_txt.h"
#include "export/output_file.h"
#include "export/vcard_writer.h"
#include "base/local_time.h"
#include "app/window_worker_control.h"
#include "ui/dialogs/msg_box.h"

namespace cdv {

int CMainDlg::CountTickedRecords() const {
  int count = 0;
  const LRESULT items = m_tree.SendMessage(TVM_GETCOUNT);
  LRESULT walked = 0;
  for (HTREEITEM child = m_tree.GetNextItem(m_rootItem, TVGN_CHILD); child != nullptr && walked <= items;
       child = m_tree.GetNextItem(child, TVGN_NEXT), ++walked) {
    const TreeItemData* data = m_tree.ItemRecord(child);
    if (data == nullptr || data->hasData == 0) continue;
    if (child != m_contactsItem) continue;
    if (m_deep.Active()) {
      const std::vector<ExportedContact> section = DeletedSectionOf(TickedDeepContacts(m_loaded, m_deep));
      ExportRequest request;
      request.deletedContacts = &section;
      count += CountTickedForExport(request, m_loaded);
    } else {
      count += CountTickedForRecover(m_loaded, m_deletedContactsText);
    }
  }
  return count;
}

namespace {

// contacts.vcf beside the contacts.txt at `txtPath`.
std::u16string VCardPathBeside(const std::u16string& txtPath) {
  const size_t slash = txtPath.find_last_of(u"\\/");
  return (slash == std::u16string::npos ? std::u16string() : txtPath.substr(0, slash + 1)) + u"contacts.vcf";
}

}  // namespace

void CMainDlg::OnRecover() {
  // Offered only in the results with no worker running: a recovery must
  // not read records that a load is still building.
  if (!m_flow.Offers(MainControl::Recover)) return;
  const int ticked = CountTickedRecords();
  if (ticked == 0) {
    cdv::CMsgBox box;
    box.ShowMessage(kMsgBoxWarning, kMsgBoxOk, L"Please select the file(s) you want to recover.", m_hWnd);
    return;
  }
  const std::optional<std::wstring> picked = m_settings.pickFolder(m_hWnd);
  if (!picked) return;

  m_stopRequested = 0;
  m_outputFolder = *picked;
  if (m_outputFolder.empty()) {
    cdv::CMsgBox box;
    box.ShowMessage(kMsgBoxWarning, kMsgBoxOk, L"Please select the directory to save the files recovered.", m_hWnd);
    return;
  }
  const std::u16string folder =
      CreateRecoverFolder(std::u16string(m_outputFolder.begin(), m_outputFolder.end()), LocalTimeNow());
  m_outputFolder.assign(folder.begin(), folder.end());

  m_tickedCount = ticked;
  m_doneCount = 0;
  m_progress.SetPos(0);
  Take(MainEvent::RecoverStarted);
  m_hPauseEvent.Run();

  // What the export reads of the tree is taken now, on the tree's thread.
  const TreeItemData* contacts = m_tree.ItemRecord(m_contactsItem);
  const bool exportContacts = contacts != nullptr && contacts->hasData != 0;
  ExportRequest request;
  request.exportFolder = folder;
  const std::wstring label = m_tree.GetItemText(m_contactsItem);
  request.contactsLabel.assign(label.begin(), label.end());
  request.everyRecordTicked = m_tree.StateIndex(m_contactsItem) == kTicked;
  request.selectedCount = m_tickedCount;
  // After a deep scan the deleted section holds the rebuilt contacts, and
  // contacts.vcf goes beside contacts.txt; both are taken as ticked now.
  const bool deepScanned = m_deep.Active();
  m_deepSection.clear();
  m_vcardContacts.clear();
  if (deepScanned) {
    const std::vector<deep::RebuiltContact> tickedDeep = TickedDeepContacts(m_loaded, m_deep);
    m_deepSection = DeletedSectionOf(tickedDeep);
    m_vcardContacts = VCardContactsOf(m_loaded, tickedDeep);
    request.deletedContacts = &m_deepSection;
  }

  m_lastExport = ExportResult{};
  m_lastVCardPath.clear();
  m_lastVCardFailed = false;
  HWND window = m_hWnd;
  HWND progress = m_progress;
  StartWorker([this, window, progress, request, exportContacts, deepScanned] {
    if (exportContacts) {
      WindowWorkerControl control(m_hPauseEvent, m_stopRequested, progress);
      try {
        m_lastExport = ExportContacts(request, m_loaded, m_deletedContactsText, m_doneCount, control);
      } catch (...) {
        m_lastExport.status = ExportStatus::WriteFailed;
        m_lastExport.failedLines = std::max(m_lastExport.failedLines, 1);
      }
      // A stopped recover wrote part of the text: no vCard claims more.
      if (deepScanned && m_lastExport.status != ExportStatus::Stopped && !m_lastExport.filePath.empty()) {
        m_lastVCardPath = VCardPathBeside(m_lastExport.filePath);
        try {
          m_lastVCardFailed = !WriteOutputFile(m_lastVCardPath,
                                               [this](std::ostream& out) { return WriteVCards(out, m_vcardContacts); });
        } catch (...) {
          m_lastVCardFailed = true;
        }
      }
    }
    ::PostMessageW(window, kMsgRecoverFinished, 0, 0);
  });
}

void CMainDlg::OnRecoverFinished() {
  m_progress.SetPos(100);
  Take(MainEvent::RecoverFinished);
  FinishWorker();

  CMsgBox box;
  if (m_lastExport.status == ExportStatus::WriteFailed) {
    // Reporting success here would hide that the file is short.
    const std::wstring path(m_lastExport.filePath.begin(), m_lastExport.filePath.end());
    box.ShowMessage(kMsgBoxError, kMsgBoxOk,
                    L"Recovering finished, but " + std::to_wstring(m_lastExport.failedLines) +
                        L" line(s) could not be written to " + path + L".",
                    m_hWnd);
    return;
  }
  if (m_lastVCardFailed) {
    const std::wstring path(m_lastVCardPath.begin(), m_lastVCardPath.end());
    box.ShowMessage(kMsgBoxError, kMsgBoxOk, L"Recovering finished, but " + path + L" could not be written.", m_hWnd);
    return;
  }
  wchar_t text[160];
  if (!m_lastVCardPath.empty()) {
    std::swprintf(text, 160, L"Recovering finished, %d files have been recovered to contacts.txt and contacts.vcf.",
                  m_doneCount);
  } else {
    std::swprintf(text, 160, L"Recovering finished, %d files have been recovered.", m_doneCount);
  }
  box.ShowMessage(kMsgBoxSuccess, kMsgBoxOk, text, m_hWnd);
}

}  // namespace cdv
