// Uprovia.exe: the updater the program starts with its six arguments.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "base/web_links.h"
#include "base/win/sessions.h"
#include "ui/framework/gdiplus_support.h"
#include "updater/updater_window.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
  const cdv::win::ComSession com;
  INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
  ::InitCommonControlsEx(&icc);

  int count = 0;
  LPWSTR* argv = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  std::vector<std::wstring> args;
  for (int i = 1; argv != nullptr && i < count; ++i) args.emplace_back(argv[i]);
  if (argv != nullptr) ::LocalFree(argv);

  // The skin images need GDI+ for as long as the window lives.
  const cdv::win::GdiplusSession gdiplus;
  return cdv::uprovia::RunUpdater(args, cdv::web::kUpdateManifest);
}
