/*
 * Turns a static or other child window into a clickable link. Init, run from SubclassWindow, takes
 * the fonts, the label text and the registry link colours, measures the label and registers a
 * tooltip that shows the address. The label rect from CalcLabelRect is shared by painting, hit
 * testing, the hand cursor and the tooltip area, so every change to the label, font or size
 * recomputes it and then the tooltip. Clicking the label, or pressing Enter or Space while the
 * link has focus, opens the address through OpenInShell and switches to the visited colour.
 */
#include "ui/controls/hyperlink_impl.h"

#include <commctrl.h>

#include <string>

#include "ui/controls/anchor_color.h"
#include "ui/controls/shell_open.h"
#include "ui/framework/app_module.h"

namespace cdv {

namespace {

// The one tool this window registers with its tooltip; UpdateToolTip adds, moves and removes it
// under this id.
constexpr UINT_PTR kToolId = 1;

// Signed client coordinates packed in a mouse message's lParam.
POINT PointOf(LPARAM lParam) { return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))}; }

bool IsStaticControl(HWND hWnd) {
  wchar_t name[16] = {};
  ::GetClassNameW(hWnd, name, 16);
  return ::lstrcmpiW(name, L"Static") == 0;
}

// Static types that show a picture or a frame instead of their text.
bool IsPictureType(DWORD style) {
  // SS_ICON through SS_WHITEFRAME covers the icon, rectangle and frame types.
  const DWORD type = style & SS_TYPEMASK;
  return (type >= SS_ICON && type <= SS_WHITEFRAME) || type == SS_OWNERDRAW || type == SS_BITMAP ||
         type == SS_ENHMETAFILE;
}

UINT AlignmentFlags(HWND hWnd) {
  // Windows that are not statics always draw their label left-aligned.
  if (!IsStaticControl(hWnd)) return DT_LEFT;
  switch (static_cast<DWORD>(::GetWindowLongPtrW(hWnd, GWL_STYLE)) & SS_TYPEMASK) {
    case SS_CENTER: return DT_CENTER;
    case SS_RIGHT: return DT_RIGHT;
    default: return DT_LEFT;
  }
}

// On any failure the colour is left as it was, so the default stays. A value longer than 11
// characters does not fit the buffer, the query fails, and the function returns false.
bool ReadColorValue(HKEY key, const wchar_t* name, COLORREF& color) {
  wchar_t text[kAnchorColorChars] = {};
  DWORD type = 0;
  DWORD bytes = sizeof(text);
  if (::RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text), &bytes) != ERROR_SUCCESS ||
      type != REG_SZ) {
    return false;
  }
  const auto parsed =
      ParseAnchorColor(std::u16string_view(reinterpret_cast<const char16_t*>(text), bytes / sizeof(wchar_t)));
  if (!parsed) return false;
  color = RGB(parsed->r, parsed->g, parsed->b);
  return true;
}

}  // namespace

CHyperLinkImpl::~CHyperLinkImpl() {
  // The link font is deleted only when Init created it; a font passed to SetLinkFont stays the
  // caller's.
  if (m_toolTip != nullptr && ::IsWindow(m_toolTip)) ::DestroyWindow(m_toolTip);
  if (m_ownLinkFont && m_linkFont != nullptr) ::DeleteObject(m_linkFont);
}

bool CHyperLinkImpl::SubclassWindow(HWND hWnd) {
  if (!fw::CWindowImplBaseT<fw::CWindow>::SubclassWindow(hWnd)) return false;
  Init();
  return true;
}

void CHyperLinkImpl::Init() {
  // Pictures and frames keep the system's own painting. Without SS_NOTIFY a static lets mouse
  // input pass to the window beneath, and no clicks would arrive here.
  if (IsStaticControl(m_hWnd)) {
    if (IsPictureType(GetStyle())) m_paintLabel = false;
    ModifyStyle(0, SS_NOTIFY);
  }
  m_handCursor = ::LoadCursorW(nullptr, IDC_HAND);

  m_normalFont = reinterpret_cast<HFONT>(::SendMessageW(GetParent(), WM_GETFONT, 0, 0));
  // A font set through SetLinkFont before subclassing is kept; otherwise an underlined copy of the
  // parent's font is made and owned.
  if (m_linkFont == nullptr) {
    LOGFONTW lf{};
    if (::GetObjectW(NormalFont(), sizeof(lf), &lf) != 0) {
      lf.lfUnderline = TRUE;
      m_linkFont = ::CreateFontIndirectW(&lf);
      m_ownLinkFont = m_linkFont != nullptr;
    }
  }

  m_toolTip = ::CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, m_hWnd, nullptr, fw::ModuleInstance(), nullptr);

  // A label set before subclassing survives; only an empty one is filled from the window text.
  if (m_label.empty()) m_label = GetWindowText();
  // The order matters: the label rect needs the fonts and the label, and the tooltip needs the
  // label rect.
  ReadRegistryColors();
  CalcLabelRect();
  UpdateToolTip();
}

void CHyperLinkImpl::ReadRegistryColors() {
  HKEY key = nullptr;
  if (::RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Internet Explorer\\Settings", 0, KEY_READ, &key) !=
      ERROR_SUCCESS) {
    return;
  }
  // Each value is read on its own, so one bad value leaves only its own colour at the default.
  ReadColorValue(key, L"Anchor Color", m_linkColor);
  ReadColorValue(key, L"Anchor Color Visited", m_visitedColor);
  ::RegCloseKey(key);
}

HFONT CHyperLinkImpl::NormalFont() const {
  return m_normalFont != nullptr ? m_normalFont : static_cast<HFONT>(::GetStockObject(SYSTEM_FONT));
}

// Before the window exists this only stores the text; Init measures it later.
void CHyperLinkImpl::SetLabel(const wchar_t* label) {
  m_label = label != nullptr ? label : L"";
  if (m_hWnd == nullptr) return;
  CalcLabelRect();
  UpdateToolTip();
  Invalidate();
}

void CHyperLinkImpl::SetHyperLink(const wchar_t* address) {
  m_hyperlink = address != nullptr ? address : L"";
  if (m_hWnd == nullptr) return;
  UpdateToolTip();
}

void CHyperLinkImpl::SetLinkFont(HFONT font) {
  // The owned font is deleted only when it differs from the new handle, so passing the current
  // font back does not free it.
  if (m_ownLinkFont && m_linkFont != nullptr && m_linkFont != font) ::DeleteObject(m_linkFont);
  m_linkFont = font;
  m_ownLinkFont = false;
  if (m_hWnd == nullptr) return;
  CalcLabelRect();
  UpdateToolTip();
  Invalidate();
}

bool CHyperLinkImpl::GetIdealSize(SIZE& size) const {
  size = SIZE{0, 0};
  if (m_hWnd == nullptr) return false;
  fw::ClientDC dc(m_hWnd);
  fw::SelectionGuard font(dc, m_linkFont != nullptr ? m_linkFont : NormalFont());
  // The label's own extent: only its line breaks start new lines.
  RECT rc{0, 0, 0, 0};
  ::DrawTextW(dc, m_label.c_str(), static_cast<int>(m_label.size()), &rc, DT_LEFT | DT_NOPREFIX | DT_CALCRECT);
  size.cx = rc.right - rc.left;
  size.cy = rc.bottom - rc.top;
  return true;
}

void CHyperLinkImpl::CalcLabelRect() {
  const RECT client = GetClientRect();
  // An empty label or a client area with no width gives an empty rect, which no point falls
  // inside.
  if (m_label.empty() || client.right <= 0) {
    m_labelRect = RECT{};
    return;
  }
  fw::ClientDC dc(m_hWnd);
  fw::SelectionGuard font(dc, m_linkFont != nullptr ? m_linkFont : NormalFont());
  RECT calc = client;
  ::DrawTextW(dc, m_label.c_str(), static_cast<int>(m_label.size()), &calc,
              DT_LEFT | DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
  const int width = calc.right - calc.left;
  int left = 0;
  switch (AlignmentFlags(m_hWnd)) {
    // A client area 100 wide with text 60 wide centres the label at left 20; right alignment would
    // put it at 40.
    case DT_CENTER: left = (client.right - width) / 2; break;
    case DT_RIGHT: left = client.right - width; break;
    default: break;
  }
  m_labelRect = RECT{left, 0, left + width, calc.bottom - calc.top};
}

void CHyperLinkImpl::UpdateToolTip() {
  if (m_toolTip == nullptr) return;
  TTTOOLINFOW info{};
  info.cbSize = sizeof(info);
  info.hwnd = m_hWnd;
  info.uId = kToolId;
  // An empty address removes the tool, so no tip appears.
  if (m_hyperlink.empty()) {
    if (m_toolAdded) ::SendMessageW(m_toolTip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&info));
    m_toolAdded = false;
    return;
  }
  // The tool covers only the label rect, so the tip shows over the text and not the rest of the
  // window.
  info.rect = m_labelRect;
  info.lpszText = const_cast<wchar_t*>(m_hyperlink.c_str());
  if (m_toolAdded) {
    ::SendMessageW(m_toolTip, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&info));
    ::SendMessageW(m_toolTip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&info));
  } else {
    m_toolAdded = ::SendMessageW(m_toolTip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info)) != 0;
  }
  ::SendMessageW(m_toolTip, TTM_ACTIVATE, TRUE, 0);
}

bool CHyperLinkImpl::IsOverLabel(LPARAM pointLParam) const {
  const POINT pt = PointOf(pointLParam);
  return ::PtInRect(&m_labelRect, pt) != FALSE;
}

void CHyperLinkImpl::Navigate() {
  // The link turns to the visited colour only when OpenInShell reports success.
  if (OpenInShell(m_hyperlink.c_str())) MarkVisited();
}

void CHyperLinkImpl::MarkVisited() {
  m_visited = true;
  Invalidate();
  // Repaints at once, so the visited colour shows before control returns.
  UpdateWindow();
}

void CHyperLinkImpl::Paint(HDC target) {
  const RECT client = GetClientRect();
  HBRUSH brush = reinterpret_cast<HBRUSH>(::SendMessageW(
      GetParent(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(target), reinterpret_cast<LPARAM>(m_hWnd)));
  // The parent's WM_CTLCOLORSTATIC brush fills the whole client area; with no brush, whatever is
  // already in the DC stays.
  if (brush != nullptr) ::FillRect(target, &client, brush);

  COLORREF color = m_visited ? m_visitedColor : m_linkColor;
  // A disabled link is always gray, visited or not.
  if (!IsWindowEnabled()) color = ::GetSysColor(COLOR_GRAYTEXT);
  const int oldMode = ::SetBkMode(target, TRANSPARENT);
  const COLORREF oldColor = ::SetTextColor(target, color);
  {
    fw::SelectionGuard font(target, m_linkFont != nullptr ? m_linkFont : NormalFont());
    RECT label = m_labelRect;
    ::DrawTextW(target, m_label.c_str(), static_cast<int>(m_label.size()), &label,
                DT_WORDBREAK | DT_NOPREFIX | AlignmentFlags(m_hWnd));
  }
  if (::GetFocus() == m_hWnd) ::DrawFocusRect(target, &m_labelRect);
  ::SetTextColor(target, oldColor);
  ::SetBkMode(target, oldMode);
}

bool CHyperLinkImpl::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST && m_toolTip != nullptr) {
    // Mouse messages go to the tooltip so that it can time and show the tip.
    MSG relay{hWnd, msg, wParam, lParam, static_cast<DWORD>(::GetMessageTime()), {}};
    const DWORD pos = ::GetMessagePos();
    // GetMessagePos packs screen coordinates the same way as a mouse lParam, so PointOf unpacks
    // them too.
    relay.pt = PointOf(static_cast<LPARAM>(pos));
    ::SendMessageW(m_toolTip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relay));
  }

  switch (msg) {
    case WM_DESTROY:
      if (m_toolTip != nullptr && ::IsWindow(m_toolTip)) ::DestroyWindow(m_toolTip);
      m_toolTip = nullptr;
      m_toolAdded = false;
      // Returning false lets the default handling of WM_DESTROY run as well.
      return false;
    case WM_SIZE:
      // Word wrapping depends on the width, so the label rect and the tooltip area are rebuilt on
      // every resize.
      CalcLabelRect();
      UpdateToolTip();
      Invalidate();
      result = 0;
      return true;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      if (m_paintLabel) Invalidate();
      result = 0;
      return true;
    case WM_PAINT:
      if (!m_paintLabel) return false;
      {
        fw::PaintDC paint(hWnd);
        const RECT client = GetClientRect();
        // The offscreen buffer keeps the fill and text from flickering; if it cannot be made, the
        // label is painted straight to the screen.
        fw::OffscreenBuffer buffer(paint, client.right, client.bottom);
        if (buffer.valid()) {
          // Start from what is on screen, so a parent without a brush
          // shows through around the label.
          ::BitBlt(buffer.dc(), 0, 0, client.right, client.bottom, paint, 0, 0, SRCCOPY);
          Paint(buffer.dc());
          buffer.CopyTo(paint, 0, 0);
        } else {
          Paint(paint);
        }
      }
      result = 0;
      return true;
    case WM_PRINTCLIENT:
      if (!m_paintLabel) return false;
      Paint(reinterpret_cast<HDC>(wParam));
      result = 0;
      return true;
    case WM_ERASEBKGND: result = 1; return true;
    // The hand is shown only over the label and only when there is an address; elsewhere the
    // default cursor is used.
    case WM_SETCURSOR:
      if (!m_hyperlink.empty()) {
        POINT pt{};
        ::GetCursorPos(&pt);
        ScreenToClient(&pt);
        if (::PtInRect(&m_labelRect, pt)) {
          ::SetCursor(m_handCursor);
          result = TRUE;
          return true;
        }
      }
      return false;
    case WM_SETFONT:
      m_normalFont = reinterpret_cast<HFONT>(wParam);
      // LOWORD(lParam) is the redraw flag of WM_SETFONT.
      if (LOWORD(lParam) != 0) {
        Invalidate();
        UpdateWindow();
      }
      result = 0;
      return true;
    case WM_GETFONT: result = reinterpret_cast<LRESULT>(m_normalFont); return true;
    case WM_ENABLE:
      Invalidate();
      UpdateWindow();
      result = 0;
      return true;
    case WM_GETDLGCODE: {
      // DLGC_WANTCHARS lets WM_CHAR reach the link, which handles Enter and Space.
      result = DLGC_WANTCHARS;
      // Enter would otherwise be the dialog's default button; let it reach
      // the link, which it activates.
      const auto* key = reinterpret_cast<const MSG*>(lParam);
      if (key != nullptr && (key->message == WM_KEYDOWN || key->message == WM_CHAR) && key->wParam == VK_RETURN) {
        result |= DLGC_WANTMESSAGE;
      }
      return true;
    }
    case WM_CHAR:
      // Both Enter and Space open the link while it has focus.
      if (wParam == VK_RETURN || wParam == VK_SPACE) {
        Navigate();
        result = 0;
        return true;
      }
      return false;
    case WM_MOUSEMOVE:
      if (!m_hyperlink.empty() && IsOverLabel(lParam)) ::SetCursor(m_handCursor);
      result = 0;
      return true;
    case WM_LBUTTONDOWN:
      // Capture makes WM_LBUTTONUP arrive even when the button is released outside the window.
      if (IsOverLabel(lParam)) {
        SetFocus();
        ::SetCapture(hWnd);
      }
      result = 0;
      return true;
    case WM_LBUTTONUP:
      if (::GetCapture() == hWnd) {
        ::ReleaseCapture();
        // The address opens only when the press began on the label and the release is over it too.
        if (IsOverLabel(lParam)) Navigate();
      }
      result = 0;
      return true;
    case WM_MOUSELEAVE:
      m_hover = false;
      result = 0;
      return true;
    default: return false;
  }
}

}  // namespace cdv
