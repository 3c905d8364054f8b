#pragma once
// The painting messages of a control that draws itself whole: WM_PAINT
// composed off-screen and copied once, WM_PRINTCLIENT into the given
// context, WM_ERASEBKGND answered without erasing. `T` has
// PaintContent(HDC, const RECT& client) and GetClientRect().

#include <windows.h>

#include "ui/framework/gdi.h"

namespace cdv {

template <class T>
bool HandleSelfPaint(T& control, HWND hWnd, UINT msg, WPARAM wParam, LRESULT& result) {
  switch (msg) {
    case WM_PAINT: {
      fw::PaintDC paint(hWnd);
      const RECT client = control.GetClientRect();
      fw::OffscreenBuffer buffer(paint, client.right - client.left, client.bottom - client.top);
      if (buffer.valid()) {
        control.PaintContent(buffer.dc(), client);
        buffer.CopyTo(paint, 0, 0);
      }
      result = 0;
      return true;
    }
    case WM_PRINTCLIENT:
      control.PaintContent(reinterpret_cast<HDC>(wParam), control.GetClientRect());
      result = 0;
      return true;
    case WM_ERASEBKGND: result = 1; return true;
    default: return false;
  }
}

}  // namespace cdv
