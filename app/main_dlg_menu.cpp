// The menu behind the menu button, the web pages, the update check one
// second after start and the start of the updater.
#include "app/main_dlg.h"

#include <shellapi.h>

#include "app/custom_messages.h"
#include "app/startup.h"
#include "app/updater_command.h"
#include "base/web_links.h"
#include "base/win/thread.h"
#include "platform/qzutility/qzutility.h"
#include "ui/controls/product_info.h"
#include "ui/controls/shell_open.h"
#include "ui/dialogs/about_box.h"

namespace {

// Pairs a menu command id with its label; OnMenu's switch matches the same ids.
struct MenuItem {
  UINT id;
  const wchar_t* text;
};

// Appended in this order, so the popup lists them top to bottom as written.
const MenuItem kMenuItems[] = {
    {CDV_ID_MENU_HOME, L"Home"}, {CDV_ID_MENU_ABOUT, L"About"},
    {CDV_ID_MENU_HELP, L"Help"}, {CDV_ID_MENU_CHECK_UPDATE, L"Check Update"},
    {CDV_ID_MENU_EXIT, L"Exit"},
};

// Client coordinates of the popup's top-left corner; OnMenu turns them into screen coordinates
// before tracking.
const POINT kMenuAnchor{884, 32};

// With TPM_RETURNCMD the chosen id comes back as the result instead of a WM_COMMAND, and 0 when
// the menu is dismissed, which falls to the switch's default.
UINT TrackMenu(HMENU menu, POINT screen, HWND owner) {
  return static_cast<UINT>(
      ::TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD, screen.x, screen.y, 0, owner, nullptr));
}

}  // namespace

namespace cdv {

// The folder in the settings wins; otherwise the running executable's folder, found by growing the
// buffer until the whole path fits.
std::wstring CMainDlg::UpdaterFolder() const {
  if (!m_settings.programFolder.empty()) return m_settings.programFolder;
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD got = ::GetModuleFileNameW(nullptr, &path[0], static_cast<DWORD>(path.size()));
    if (got == 0) return std::wstring();
    // A result equal to the buffer size means the path was cut short. For example, 260 returned
    // into 260 characters doubles the buffer to 520 and tries again.
    if (got < path.size()) {
      path.resize(got);
      break;
    }
    path.resize(path.size() * 2);
  }
  const size_t slash = path.find_last_of(L"\\/");
  // Empty when the call fails or the path holds no separator.
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

void CMainDlg::OnMenu() {
  // Built on each click and destroyed right after tracking; the chosen id is acted on only once
  // the menu is gone.
  HMENU menu = ::CreatePopupMenu();
  if (menu == nullptr) return;
  for (const MenuItem& item : kMenuItems) ::AppendMenuW(menu, MF_STRING, item.id, item.text);
  POINT anchor = kMenuAnchor;
  ClientToScreen(&anchor);
  const UINT chosen =
      m_settings.trackMenu ? m_settings.trackMenu(menu, anchor, m_hWnd) : TrackMenu(menu, anchor, m_hWnd);
  ::DestroyMenu(menu);

  switch (chosen) {
    case CDV_ID_MENU_HOME: OpenInShell(web::kHomePage); break;
    case CDV_ID_MENU_ABOUT: {
      CAboutBox about;
      about.DoModal(m_hWnd);
      break;
    }
    case CDV_ID_MENU_HELP: OpenInShell(web::kGuidePage); break;
    case CDV_ID_MENU_CHECK_UPDATE: LaunchUpdater(); break;
    case CDV_ID_MENU_EXIT: CloseWindow(0); break;
    default: break;
  }
}

void CMainDlg::StartUpdateCheck() {
  // The check may take its time; it holds its own copies and reports by
  // posting, so the window neither waits for it nor outlives its data.
  cdv::win::StartDetached([window = m_hWnd, version = ProductVersion(), manifest = m_settings.updateManifest] {
    const int result = qzCheckUpdate(cdv::kUpdaterProductId, version.c_str(), manifest.c_str());
    // A result of 0 posts nothing; any other value reaches the window as the message's wParam.
    if (result != 0) ::PostMessageW(window, kMsgUpdateAvailable, static_cast<WPARAM>(result), 0);
  });
}

void CMainDlg::LaunchUpdater() {
  UpdaterArguments args;
  args.productId = kUpdaterProductId;
  args.version = ProductVersion();
  args.windowTitle = kProductTitle;
  args.windowClass = kMainWindowClass;
  args.instanceId = kInstanceMutexName;
  const std::wstring parameters = UpdaterCommandLine(args);
  const std::wstring updater = UpdaterFolder() + L"\\Uprovia.exe";
  ::ShellExecuteW(m_hWnd, L"open", updater.c_str(), parameters.c_str(), nullptr, SW_SHOWNORMAL);
}

}  // namespace cdv
