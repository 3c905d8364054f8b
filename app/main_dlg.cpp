// The main window's message dispatch: one table of messages, commands and
// notifications, each handed to its handler.
#include "app/main_dlg.h"

#include <dbt.h>

#include "app/custom_messages.h"
#include "base/web_links.h"
#include "contacts/contacts_reader.h"
#include "ui/controls/shell_open.h"
#include "ui/controls/tick_messages.h"

namespace cdv {

MainWindowSettings MainWindowSettings::Shipped() {
  MainWindowSettings settings;
  settings.updateManifest = web::kUpdateManifest;
  return settings;
}

CMainDlg::CMainDlg(MainWindowSettings settings) : m_settings(std::move(settings)) {}

CMainDlg::~CMainDlg() {
  // A window destroyed without CloseWindow (a failed start) still stops its worker first.
  m_stopRequested = 1;
  m_readerStop.Raise();
  if (m_hPauseEvent.event) m_hPauseEvent.Run();
  m_hCancelEvent.Set();
  m_worker.Join();
}

bool CMainDlg::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (msg) {
    case WM_INITDIALOG:
      OnInitDialog();
      result = 0;  // no default focus
      return true;
    case WM_CLOSE:
      CloseWindow(0);
      result = 0;
      return true;
    case WM_PAINT: ArmLoadingFrames(); break;  // the face: HandleSkinnedMessage
    case kMsgLoadFinished:
      if (!m_closing) OnLoadFinished();
      result = 0;
      return true;
    case kMsgLoadCounted:
      if (!m_closing) Take(MainEvent::LoadCounted);
      result = 0;
      return true;
    case kMsgRecoverFinished:
      if (!m_closing) OnRecoverFinished();
      result = 0;
      return true;
    case kMsgDeepScanFinished:
      if (!m_closing) OnDeepScanFinished();
      result = 0;
      return true;
    case kMsgUpdateAvailable:
      if (wParam != 0 && !m_closing) LaunchUpdater();
      result = 0;
      return true;
    case kMsgRowTickChanged:
      OnRowTick(static_cast<int>(wParam), lParam);
      result = 0;
      return true;
    case kMsgTreeItemTickChanged:
      OnTreeItemTick(reinterpret_cast<HTREEITEM>(wParam), lParam);
      result = 0;
      return true;
    case kMsgAcquisitionFinished:
      if (!m_closing) OnAcquisitionFinished(wParam);
      result = 0;
      return true;
    case WM_TIMER:
      OnTimer(wParam);
      result = 0;
      return true;
    case WM_DEVICECHANGE: result = TRUE; return true;
    case WM_CTLCOLORSTATIC:
      // The help link lies on the failure page's white; the link fills its
      // rectangle with the brush answered here.
      if (m_helpLink.m_hWnd != nullptr && reinterpret_cast<HWND>(lParam) == m_helpLink.m_hWnd) {
        result = reinterpret_cast<LRESULT>(::GetStockObject(WHITE_BRUSH));
        return true;
      }
      break;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
        case IDCANCEL:
          // Enter and Escape never close the window.
          if (lParam == 0) {
            result = 0;
            return true;
          }
          break;
        case CDV_ID_CLOSE:
          CloseWindow(1000);
          result = 0;
          return true;
        case CDV_ID_MINIMIZE:
          SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
          result = 0;
          return true;
        case CDV_ID_MENU:
          OnMenu();
          result = 0;
          return true;
        case CDV_ID_PAUSE:
          OnPause();
          result = 0;
          return true;
        case CDV_ID_CONTINUE:
          OnContinue();
          result = 0;
          return true;
        case CDV_ID_STOP:
          OnStop();
          result = 0;
          return true;
        case CDV_ID_RECOVER:
          OnRecover();
          result = 0;
          return true;
        case CDV_ID_DEEP_SCAN:
          OnDeepScan();
          result = 0;
          return true;
        case CDV_ID_BACK:
          OnBack();
          result = 0;
          return true;
        case CDV_ID_REFRESH:
          OnRefresh();
          result = 0;
          return true;
        case CDV_ID_HOME:
          OpenInShell(web::kHomePage);
          result = 0;
          return true;
        case CDV_ID_SUPPORT:
          OpenInShell(web::kSupportPage);
          result = 0;
          return true;
        default: break;
      }
      break;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header == nullptr) break;
      if (header->idFrom == CDV_ID_TREE && (header->code == TVN_SELCHANGEDW || header->code == TVN_SELCHANGEDA)) {
        if (OnTreeSelectionChanged()) {
          result = 0;
          return true;
        }
      } else if (header->idFrom == CDV_ID_LIST && header->code == NM_CLICK) {
        OnListClick();
        result = 0;
        return true;
      }
      break;
    }
    default: break;
  }
  if (HandleSkinnedMessage(hWnd, msg, wParam, lParam, result)) return true;
  return fw::ReflectNotifications(hWnd, msg, wParam, lParam, result);
}

MainDlgProbe CMainDlg::Probe() {
  MainDlgProbe probe;
  probe.page = static_cast<int>(m_flow.Page());
  probe.loadState = static_cast<int>(m_flow.LoadState());
  probe.worker = m_hWorker;
  probe.totalCount = m_totalCount;
  probe.frameTimerOn = m_frameTimerOn;
  probe.frameIndex = m_frameIndex;
  probe.rootItem = m_rootItem;
  probe.contactsItem = m_contactsItem;
  probe.progress = m_progress;
  probe.tree = &m_tree;
  probe.list = m_list.get();
  probe.animation = m_animation.get();
  probe.contactCard = m_contactCard.get();
  probe.helpLink = &m_helpLink;
  probe.loaded = &m_loaded;
  probe.deep = &m_deep;
  return probe;
}

}  // namespace cdv
