// Process entry: prepares COM, the common controls, the module and GDI+,
// records the version, refuses a second copy, fixes the image folder and runs
// the main window until the user closes it.

#include <windows.h>
#include <commctrl.h>

#include "app/app_module_ex.h"
#include "app/main_dlg.h"
#include "app/startup.h"
#include "base/win/sessions.h"
#include "base/win/single_instance.h"
#include "ui/controls/product_info.h"
#include "ui/controls/skin.h"
#include "ui/controls/skin_path.h"

cdv::CAppModuleEx g_module;

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
  const cdv::win::ComSession com;

  INITCOMMONCONTROLSEX icc{};
  icc.dwSize = sizeof(icc);
  // The bar classes, and the tree and list the main window's template uses.
  icc.dwICC = ICC_BAR_CLASSES | ICC_TREEVIEW_CLASSES | ICC_LISTVIEW_CLASSES | ICC_PROGRESS_CLASS;
  ::InitCommonControlsEx(&icc);

  g_module.Init(instance);
  INT_PTR code = 0;
  {
    const cdv::win::GdiplusSession gdiplus;
    cdv::SetProductVersion(cdv::LoadProductVersion(cdv::kRegistrySubkey));

    // Held until the main window has closed.
    const cdv::win::SingleInstance instanceClaim(cdv::kInstanceMutexName);
    if (!instanceClaim.AlreadyRunning()) {
      cdv::SetImageFolder(cdv::ImageFolderForProgram(cdv::ProgramFilePath()));
      cdv::CMainDlg dialog;
      code = dialog.DoModal(::GetActiveWindow());
    }
  }
  g_module.Term();
  return static_cast<int>(code);
}
