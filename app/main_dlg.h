#pragma once
// CMainDlg: the program's main window, a frameless skinned dialog of fixed
// size (template 129) that runs the whole workflow: reading the phone, the
// failure page, loading the records into the results page, pause, continue
// and stop, going back, recovering ticked records to disk, the menu and the
// update check. Its handlers live in the main_dlg_*.cpp files by topic; what
// each state shows is the portable flow's (app/main_flow.h), applied in one
// place (main_dlg_view.cpp).

#include <windows.h>
#include <commctrl.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "app/acquisition_win.h"
#include "app/deep_results.h"
#include "app/copy_arrival_win.h"
#include "app/folder_picker_win.h"
#include "app/main_flow.h"
#include "app/resources/resource.h"
#include "app/window_worker_control.h"
#include "base/win/event.h"
#include "base/win/thread.h"
#include "contacts/contacts_export.h"
#include "contacts/loaded_contacts.h"
#include "contacts/record_ticks.h"
#include "deepscan/deep_scan.h"
#include "platform/siftdb/siftdb_stop_win.h"
#include "ui/controls/animate_img.h"
#include "ui/controls/img_button.h"
#include "ui/controls/list_view_check.h"
#include "ui/controls/my_hyperlink.h"
#include "ui/controls/skinned_window.h"
#include "ui/controls/tick_state.h"
#include "ui/controls/tree_view_ex.h"
#include "ui/dialogs/contact_info_board.h"
#include "ui/framework/controls.h"
#include "ui/framework/dialog_impl.h"
#include "ui/framework/gdiplus_support.h"

namespace cdv {

class ContactsReader;

// What a test of the window changes; the defaults are the shipped program's.
struct MainWindowSettings {
  // Folder of droidgate.exe and Uprovia.exe, without a trailing backslash;
  // empty for the running program's own folder.
  std::wstring programFolder;
  AcquisitionTiming acquisition;
  // Empty: no update check.
  std::wstring updateManifest;
  FolderPicker pickFolder = ShellFolderPicker;
  // Shows the pop-up menu and returns the chosen command (0 for none).
  std::function<UINT(HMENU menu, POINT screen, HWND owner)> trackMenu;
  // Makes the reader of the copy; empty for siftdb.dll beside the program.
  std::function<std::unique_ptr<ContactsReader>()> makeReader;
  // Runs the recovery engine over the copies and returns its carved text;
  // empty for SqliteParse.
  std::function<std::string(const std::string& contactsCopy, const std::string& messagesCopy)> runEngine;

  static MainWindowSettings Shipped();
};

// What a test reads of a running window, on the window's thread: its state
// and its controls. The window's fields stay private; this is the one way in.
struct MainDlgProbe {
  int page = 0;       // m_page
  int loadState = 0;  // m_loadState
  HANDLE worker = nullptr;
  int totalCount = 0;
  int frameTimerOn = 0;
  int frameIndex = 0;
  HTREEITEM rootItem = nullptr;
  HTREEITEM contactsItem = nullptr;
  HWND progress = nullptr;
  CTreeViewEx1* tree = nullptr;
  CListViewCheck1* list = nullptr;
  CAnimateImg* animation = nullptr;
  CContactInfoBoard* contactCard = nullptr;
  const CMyHyperLink* helpLink = nullptr;
  LoadedContacts* loaded = nullptr;
  const DeepResults* deep = nullptr;
};

class CMainDlg : public fw::CDialogImpl<CMainDlg>, public ContactCardOwner, public SkinnedWindow {
 public:
  enum { IDD = CDV_IDD_MAIN };

  static constexpr int kWidth = 984;
  static constexpr int kHeight = 674;

  explicit CMainDlg(MainWindowSettings settings = MainWindowSettings::Shipped());
  ~CMainDlg() override;

  bool ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  const ReaderLists& CardLists() const override { return m_loaded.lists; }
  CardContent CardContentOf(const ContactRecord& record) const override;
  void PaintFace(HDC dc, const RECT& client) override;

  // Ends the modal loop with `code` (1000 from the close button, 0 from the
  // close request and "Exit") once any running worker has stopped.
  void CloseWindow(INT_PTR code);

  MainDlgProbe Probe();

 private:
  struct ButtonPlace;
  static const ButtonPlace kButtons[];

  // Layout (main_dlg_layout.cpp).
  void ShapeWindow();
  void LoadPagePictures();
  void CreateControls();
  void CreateTree();
  void CreateList();
  void CreateAnimation();
  void CreateHelpLink();

  // Paint (main_dlg_paint.cpp).
  void ArmLoadingFrames();
  void PaintFailureTexts(HDC dc);
  std::vector<CImgButton*> FaceButtons() override;

  // The one place that shows, hides and starts what the flow's view says
  // (main_dlg_view.cpp).
  bool Take(MainEvent event);
  void ApplyView();

  // Workflow (main_dlg_workflow.cpp).
  void OnInitDialog();
  void PrepareWorkingFolder();
  void DeleteCopies();
  void StartAcquisition();
  void OnAcquisitionFinished(WPARAM wParam);
  std::string CarveCopies() noexcept;
  bool StartLoad() noexcept;
  void OnLoadFinished();
  void OnPause();
  void OnContinue();
  void OnStop();
  void OnBack();
  void OnRefresh();
  void OnTimer(UINT_PTR id);
  void ClearResults();
  bool StartWorker(std::function<void()> work);
  void FinishWorker();
  std::string RelayFolder() const;

  // Results and ticks (main_dlg_results.cpp).
  bool OnTreeSelectionChanged();
  void FillContactsList();
  void ClearList();
  void OnTreeItemTick(HTREEITEM item, LPARAM ticked);
  void OnRowTick(int row, LPARAM ticked);
  void OnListClick();
  void SetTreeCheck(HTREEITEM item, TickState state);
  ContactRecord* RowRecord(int row) const;

  // Recover (main_dlg_recover.cpp).
  void OnRecover();
  void OnRecoverFinished();
  int CountTickedRecords() const;

  // Deep Scan (main_dlg_deep_scan.cpp).
  void OnDeepScan();
  void OnDeepScanFinished();

  // Menu, web pages and updates (main_dlg_menu.cpp).
  void OnMenu();
  void StartUpdateCheck();
  void LaunchUpdater();
  std::wstring UpdaterFolder() const;

  MainWindowSettings m_settings;

  // State (UI thread; workers read the pause event and the stop flag).
  // The flow holds m_page (1 device page, 2 results page), m_loadState
  // (-1 acquiring, 0 failed, 1 loaded) and which worker runs.
  MainFlow m_flow;
  PauseSwitch m_hPauseEvent;  // manual-reset pause event (signalled = run) and its mirror
  std::atomic<int> m_stopRequested{0};
  SiftDbStopEvent m_readerStop;  // raised with the stop flag: ends a read of siftdb.dll under way
  HANDLE m_hWorker = nullptr;    // the running acquisition, load or recovery worker
  win::WorkerThread m_worker;
  win::Event m_hCancelEvent;  // ends a running acquisition when the window closes
  int m_frameTimerOn = 0;     // timer 2 (loading picture frames) is armed
  int m_frameIndex = 0;
  std::string m_contactsCopyPath;
  std::string m_messagesCopyPath;
  // What lay at the copy paths when the running acquisition started.
  FileStamp m_contactsBefore;
  FileStamp m_messagesBefore;
  // The record collections: reader lists and carved records.
  LoadedContacts m_loaded;
  std::string m_deletedContactsText;  // the carved text
  int m_totalCount = 0;               // grows with each counting pass
  int m_doneCount = 0;                // loaded, later exported, records
  int m_tickedCount = 0;
  std::wstring m_outputFolder;
  HTREEITEM m_currentItem = nullptr;
  HTREEITEM m_rootItem = nullptr;
  HTREEITEM m_contactsItem = nullptr;
  ExportResult m_lastExport;                   // written by the recovery worker before it reports
  std::vector<ExportedContact> m_deepSection;  // the deleted section of the running recover
  std::vector<ExportContact> m_vcardContacts;  // contacts.vcf of the running recover
  std::u16string m_lastVCardPath;              // contacts.vcf of the last recover after a deep scan; empty when none
  bool m_lastVCardFailed = false;
  // The deep scan's rows once a scan has finished; dropped with the results.
  DeepResults m_deep;
  deep::DeepScanResult m_deepPending;  // written by the deep-scan worker before it reports
  std::unique_ptr<ContactsReader> m_reader;
  TickAllRecords m_tickAll;  // the Contacts item's tick, held back while a load runs
  bool m_closing = false;

  // Pictures.
  fw::ImagePtr m_bgDevicePage;
  fw::ImagePtr m_bgResultsPage;
  fw::ImagePtr m_stepOneImage;
  fw::ImagePtr m_loadingImage;
  fw::ImagePtr m_loadFailImage;
  fw::ImagePtr m_contactsIcon;
  RECT m_statusRect{120, 230, 905, 561};

  // Controls.
  CImgButton m_btnClose;
  CImgButton m_btnMinimize;
  CImgButton m_btnMenu;
  CImgButton m_btnHelp;
  CImgButton m_btnHome;
  CImgButton m_btnBack;
  CImgButton m_btnPause;
  CImgButton m_btnContinue;
  CImgButton m_btnStop;
  CImgButton m_btnRecover;
  CImgButton m_btnDeepScan;
  CImgButton m_btnRefresh;
  CTreeViewEx1 m_tree;
  std::unique_ptr<CListViewCheck1> m_list;
  fw::CProgressBarCtrl m_progress;
  std::unique_ptr<CAnimateImg> m_animation;
  CMyHyperLink m_helpLink;
  std::unique_ptr<CContactInfoBoard> m_contactCard;
};

}  // namespace cdv
