#include "ui/controls/skinned_window.h"

#include "ui/controls/img_button.h"
#include "ui/framework/gdi.h"

namespace cdv {

HRGN CreateSkinRegion(int width, int height) { return ::CreateRoundRectRgn(0, 0, width + 1, height + 1, 5, 5); }

void SkinnedWindow::Paint(HWND hWnd) {
  fw::PaintDC paint(hWnd);
  RECT client{};
  ::GetClientRect(hWnd, &client);
  fw::OffscreenBuffer buffer(paint, client.right, client.bottom);
  if (!buffer.valid()) return;
  PaintFace(buffer.dc(), client);
  buffer.CopyTo(paint, 0, 0);

  // The off-screen copy holds exactly the face just put on screen, without
  // the controls, in client coordinates.
  for (CImgButton* button : FaceButtons()) {
    if (button->m_hWnd == nullptr) continue;
    const RECT rc = button->GetRectInParent();
    button->CaptureBackground(buffer.dc(), rc.left, rc.top);
    button->InvalidateRect(nullptr, false);
  }
}

bool SkinnedWindow::HandleSkinnedMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (msg) {
    case WM_ERASEBKGND: result = 1; return true;
    case WM_PAINT:
      Paint(hWnd);
      result = 0;
      return true;
    case WM_PRINTCLIENT: {
      RECT client{};
      ::GetClientRect(hWnd, &client);
      // The caller's context comes back as it was given: text colour,
      // background mode and selections are the painter's own business.
      const HDC dc = reinterpret_cast<HDC>(wParam);
      const int saved = ::SaveDC(dc);
      PaintFace(dc, client);
      if (saved != 0) ::RestoreDC(dc, saved);
      result = 0;
      return true;
    }
    case WM_SIZE:
      // A minimised window keeps the region of its restored size.
      if (m_shape.roundedCorners && wParam != SIZE_MINIMIZED) {
        ::SetWindowRgn(hWnd, CreateSkinRegion(LOWORD(lParam), HIWORD(lParam)), ::IsWindowVisible(hWnd));
      }
      return false;
    case WM_LBUTTONDOWN:
      if (!m_shape.dragByFace) return false;
      // The press reached the face, so no control lies under it.
      ::PostMessageW(hWnd, WM_NCLBUTTONDOWN, HTCAPTION, lParam);
      result = 0;
      return true;
    default: return false;
  }
}

}  // namespace cdv
