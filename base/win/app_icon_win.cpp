/*
 * Loads the executable's icon group at the system's large and small icon sizes and hands each one
 * to the window with WM_SETICON.
 */
#include "base/win/app_icon.h"

namespace cdv {

void SetAppIcons(HWND window) {
  HINSTANCE module = ::GetModuleHandleW(nullptr);
  // Shared icons belong to the module: nothing to destroy with the window.
  auto load = [module](int widthMetric, int heightMetric) {
    return static_cast<HICON>(::LoadImageW(module, MAKEINTRESOURCEW(CDV_APP_ICON), IMAGE_ICON,
                                           ::GetSystemMetrics(widthMetric), ::GetSystemMetrics(heightMetric),
                                           LR_SHARED));
  };
  // Each size is sent only if it loaded, so a missing resource leaves that icon of the window
  // unchanged.
  if (HICON bigIcon = load(SM_CXICON, SM_CYICON)) {
    ::SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon));
  }
  if (HICON smallIcon = load(SM_CXSMICON, SM_CYSMICON)) {
    ::SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon));
  }
}

}  // namespace cdv
