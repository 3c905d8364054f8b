/*
 * Implements CWindow's out-of-line helpers: style changes through the window long, rectangles
 * mapped into the parent, text retrieval and centring. CenterWindow collects a reference rectangle
 * and a work rectangle, in the parent's client coordinates for a child and in screen coordinates
 * for a pop-up, then hands both to CentredOrigin and moves the window without resizing it.
 */
#include "ui/framework/window.h"

#include "ui/framework/geometry.h"

namespace cdv::fw {

namespace {

Rect ToRect(const RECT& rc) { return Rect{rc.left, rc.top, rc.right, rc.bottom}; }

bool ChangeLong(HWND hWnd, int index, DWORD remove, DWORD add, UINT swpFlags) {
  DWORD old = static_cast<DWORD>(::GetWindowLongPtrW(hWnd, index));
  // Removed bits are cleared before added ones are set, so a bit in both masks ends set: old 0x10,
  // remove 0x10, add 0x10 gives 0x10 and returns false.
  DWORD now = (old & ~remove) | add;
  if (now == old) return false;
  ::SetWindowLongPtrW(hWnd, index, static_cast<LONG_PTR>(now));
  // Position, size, z-order and activation stay as they are; only the caller's extra flags take
  // effect.
  if (swpFlags != 0) {
    ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | swpFlags);
  }
  return true;
}

}  // namespace

bool CWindow::ModifyStyle(DWORD remove, DWORD add, UINT swpFlags) {
  return ChangeLong(m_hWnd, GWL_STYLE, remove, add, swpFlags);
}

bool CWindow::ModifyStyleEx(DWORD remove, DWORD add, UINT swpFlags) {
  return ChangeLong(m_hWnd, GWL_EXSTYLE, remove, add, swpFlags);
}

RECT CWindow::GetRectInParent() const {
  RECT rc = GetWindowRect();
  HWND parent = GetParent();
  // Mapping both corners turns the screen rectangle into the parent's client coordinates; a window
  // without a parent keeps screen coordinates.
  if (parent != nullptr) ::MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&rc), 2);
  return rc;
}

std::wstring CWindow::GetWindowText() const {
  int len = ::GetWindowTextLengthW(m_hWnd);
  if (len <= 0) return std::wstring();
  // One extra slot for the terminator; the reported length can exceed the text actually copied, so
  // the string is cut to the returned count.
  std::wstring text(static_cast<size_t>(len) + 1, L'\0');
  int got = ::GetWindowTextW(m_hWnd, &text[0], len + 1);
  text.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return text;
}

bool CWindow::CenterWindow(HWND reference) {
  const bool child = (GetStyle() & WS_CHILD) != 0;
  if (reference == nullptr) reference = child ? GetParent() : GetOwner();

  RECT own = GetWindowRect();
  const int width = own.right - own.left;
  const int height = own.bottom - own.top;

  Rect ref{};
  Rect work{};
  if (child) {
    HWND parent = GetParent();
    RECT client{};
    ::GetClientRect(parent, &client);
    work = ToRect(client);
    ref = work;
    // The parent's own client area needs no mapping; any other reference is converted from screen
    // into the parent's client coordinates.
    if (reference != nullptr && reference != parent) {
      RECT r{};
      ::GetWindowRect(reference, &r);
      ::MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
      ref = ToRect(r);
    }
  } else {
    HMONITOR monitor = ::MonitorFromWindow(reference != nullptr ? reference : m_hWnd, MONITOR_DEFAULTTONEAREST);
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (::GetMonitorInfoW(monitor, &info)) {
      work = ToRect(info.rcWork);
    } else {
      RECT desk{};
      ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &desk, 0);
      work = ToRect(desk);
    }
    ref = work;
    // A hidden or minimised reference leaves the window centred on the monitor's work area.
    if (reference != nullptr && ::IsWindowVisible(reference) && !::IsIconic(reference)) {
      RECT r{};
      ::GetWindowRect(reference, &r);
      ref = ToRect(r);
    }
  }

  Point p = CentredOrigin(width, height, ref, work);
  return ::SetWindowPos(m_hWnd, nullptr, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE) != FALSE;
}

}  // namespace cdv::fw
