/*
 * Skins the header's check-all box. The window stays a system check box. Each message it would
 * paint on first runs through the system's own handler and is then followed by an immediate
 * redraw. In that redraw the box paints itself: a frame of checkbox.png, chosen from the check
 * state and the hover flag, over a copy of the header's background.
 */
#include "ui/controls/header_check_box.h"

#include "ui/controls/list_row_layout.h"
#include "ui/controls/listtree_skin.h"
#include "ui/controls/self_paint.h"
#include "ui/controls/skin.h"
#include "ui/framework/gdi.h"

namespace cdv {

namespace {

// The system button paints itself straight to the screen on these (check,
// press, focus and enable changes); the box paints its own face right after.
bool SystemButtonPaintsOn(UINT msg) {
  switch (msg) {
    case BM_SETCHECK:
    case BM_SETSTATE:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
    case WM_SETTEXT:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CAPTURECHANGED:
    case WM_UPDATEUISTATE: return true;
    default: return false;
  }
}

}  // namespace

CHeaderCheckBox::CHeaderCheckBox() = default;

CHeaderCheckBox::~CHeaderCheckBox() = default;

bool CHeaderCheckBox::Attach(HWND box) {
  if (box == nullptr || !::IsWindow(box)) return false;
  // A box that is already attached is not subclassed again; each call reloads the strip and
  // repaints.
  if (m_hWnd != box && !SubclassWindow(box)) return false;
  m_strip = SkinImage(L"checkbox.png");
  InvalidateRect(nullptr, false);
  return true;
}

void CHeaderCheckBox::OnMouseMove(HWND hWnd) {
  if (m_hot) return;
  TRACKMOUSEEVENT tme{};
  tme.cbSize = sizeof(tme);
  tme.dwFlags = TME_LEAVE;
  tme.hwndTrack = hWnd;
  // Tracking is requested once per hover so that WM_MOUSELEAVE ends it. If the request fails,
  // m_hot stays false and the next move tries again.
  m_hot = ::TrackMouseEvent(&tme) != FALSE;
  InvalidateRect(nullptr, false);
}

bool CHeaderCheckBox::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  // HandleSelfPaint gets the first look at every message; only what it leaves reaches the cases
  // below.
  if (HandleSelfPaint(*this, hWnd, msg, wParam, result)) return true;
  switch (msg) {
    case WM_MOUSEMOVE: OnMouseMove(hWnd); return false;  // the system button tracks a press too
    case WM_MOUSELEAVE:
      m_hot = false;
      InvalidateRect(nullptr, false);
      result = 0;
      return true;
    default:
      if (!SystemButtonPaintsOn(msg)) return false;
      // The system button does its own work first. The repaint then runs at once, without erasing,
      // so the skinned face covers what the system drew.
      result = DefWindowProc(msg, wParam, lParam);
      ::RedrawWindow(hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_NOERASE);
      return true;
  }
}

void CHeaderCheckBox::PaintContent(HDC dc, const RECT& client) {
  // The header's own paint supplies what lies behind the box's transparent edges.
  HWND header = GetParent();
  // This is the box's client rect in header coordinates. Shifting the viewport by its negative
  // origin makes the header's WM_PRINTCLIENT put the matching pixels behind the box, and the
  // origin is restored before the face is drawn.
  RECT inHeader = client;
  ::MapWindowPoints(m_hWnd, header, reinterpret_cast<POINT*>(&inHeader), 2);
  POINT oldOrigin{};
  ::SetViewportOrgEx(dc, -inHeader.left, -inHeader.top, &oldOrigin);
  ::SendMessageW(header, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
  ::SetViewportOrgEx(dc, oldOrigin.x, oldOrigin.y, nullptr);

  // Only BST_CHECKED picks the checked frame; an indeterminate state is drawn as unchecked.
  const LRESULT check = ::SendMessageW(m_hWnd, BM_GETCHECK, 0, 0);
  const int frame = cdv::HeaderCheckFrame(check == BST_CHECKED, m_hot);
  // The vertical offset comes from the box height and the strip height, so a strip shorter than
  // the box sits inside it rather than at its top.
  const int y = cdv::HalfDiff(client.bottom - client.top, static_cast<int>(fw::ImageHeight(m_strip.get())));
  fw::GraphicsPtr graphics = fw::GraphicsForDC(dc);
  if (graphics) DrawStripFrame(*graphics, m_strip.get(), cdv::kListCheckFrames, frame, 0, y);
}

}  // namespace cdv
