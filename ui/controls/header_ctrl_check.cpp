/*
 * Paints and drives the list's header. Its message handler sizes the header to m_headerHeight and
 * stops the last column's divider from being dragged. It also turns clicks on the check-all box
 * into a toggled state plus a kMsgCheckAllChanged message to the parent. PaintContent draws the
 * background, dividers, captions and the arrow of m_sortColumn from the sort fields the list sets.
 * The check-all box can be created only once the header window is subclassed, and its face is a
 * CHeaderCheckBox attached to it.
 */
#include "ui/controls/header_ctrl_check.h"

#include <algorithm>

#include "ui/controls/list_row_layout.h"
#include "ui/controls/font_pool.h"
#include "ui/controls/listtree_skin.h"
#include "ui/controls/skin.h"
#include "ui/controls/reflected_default.h"
#include "ui/controls/self_paint.h"
#include "ui/framework/app_module.h"

namespace cdv {

namespace {

constexpr COLORREF kDividerColour = RGB(210, 210, 210);
// Shown when list_hearder.bmp is missing, close to the skin's own tone.
constexpr COLORREF kPlainBackground = RGB(243, 243, 243);
// Caption buffer size in characters, terminating null included, so longer captions come back cut
// short.
constexpr int kCaptionChars = 260;

}  // namespace

// A missing bitmap leaves m_background empty, and PaintContent then fills with kPlainBackground.
CHeaderCtrlCheck::CHeaderCtrlCheck() : m_background(SkinBitmap(L"list_hearder.bmp")) {}

CHeaderCtrlCheck::~CHeaderCtrlCheck() = default;

bool CHeaderCtrlCheck::LoadSortImages(const wchar_t* ascendingPath, const wchar_t* descendingPath) {
  m_ascendingArrow = fw::LoadImageFile(ascendingPath);
  m_descendingArrow = fw::LoadImageFile(descendingPath);
  // Both arrows are loaded on every call, even when the first one fails.
  return m_ascendingArrow != nullptr && m_descendingArrow != nullptr;
}

bool CHeaderCtrlCheck::CreateCheckAllBox() {
  // A second call returns true without making another box; before the header is subclassed the
  // call returns false.
  if (m_checkAll != nullptr || m_hWnd == nullptr) return m_checkAll != nullptr;
  // BS_CHECKBOX is not automatic, so a click leaves the check unchanged and OnCheckAllClicked
  // flips it. The box sits at (5, 7) and is 14 pixels square.
  m_checkAll = ::CreateWindowExW(0, L"BUTTON", nullptr, WS_CHILD | WS_VISIBLE | BS_CHECKBOX, 5, 7, 14, 14, m_hWnd,
                                 nullptr, fw::ModuleInstance(), nullptr);
  if (m_checkAll != nullptr) m_checkAllFace.Attach(m_checkAll);
  return m_checkAll != nullptr;
}

void CHeaderCtrlCheck::SetCheckAll(bool ticked) {
  if (m_checkAll != nullptr) ::SendMessageW(m_checkAll, BM_SETCHECK, ticked ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool CHeaderCtrlCheck::IsCheckAllTicked() const {
  return m_checkAll != nullptr && ::SendMessageW(m_checkAll, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

bool CHeaderCtrlCheck::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (HandleSelfPaint(*this, hWnd, msg, wParam, result)) return true;
  switch (msg) {
    case WM_COMMAND:
      // Every WM_COMMAND is consumed here; only BN_CLICKED from the check-all box does anything.
      if (HIWORD(wParam) == BN_CLICKED && reinterpret_cast<HWND>(lParam) == m_checkAll && m_checkAll != nullptr) {
        OnCheckAllClicked();
      }
      result = 0;
      return true;
    case HDM_LAYOUT: {
      // The default layout runs first and its height is then replaced. With 30, the header window
      // is 30 pixels tall and the list's rows start at y 30.
      result = DefWindowProc(msg, wParam, lParam);
      auto* layout = reinterpret_cast<HDLAYOUT*>(lParam);
      if (layout != nullptr && layout->pwpos != nullptr && layout->prc != nullptr) {
        layout->pwpos->cy = m_headerHeight;
        layout->prc->top = m_headerHeight;
      }
      return true;
    }
    case fw::OCM_NOTIFY:
      // These are notifications reflected back from the list; anything OnReflectedNotify does not
      // handle goes on to ReflectedDefault.
      if (lParam != 0 && OnReflectedNotify(reinterpret_cast<const NMHDR*>(lParam), result)) return true;
      return ReflectedDefault(m_hWnd, msg, wParam, lParam, result);
    default: return ReflectedDefault(m_hWnd, msg, wParam, lParam, result);
  }
}

bool CHeaderCtrlCheck::OnReflectedNotify(const NMHDR* header, LRESULT& result) {
  switch (header->code) {
    case HDN_BEGINTRACKW:
    case HDN_BEGINTRACKA: {
      // The last column's right divider stays where the list put it.
      const auto* nm = reinterpret_cast<const NMHEADERW*>(header);
      // Returning 1 to HDN_BEGINTRACK cancels the drag; with 4 columns this happens only for iItem
      // 3.
      if (nm->iItem + 1 == GetItemCount()) {
        result = 1;
        return true;
      }
      return false;
    }
    case HDN_TRACKW:
    // Repaints during a drag, and returning false lets the header carry on tracking.
    case HDN_TRACKA: Invalidate(false); return false;
    default: return false;
  }
}

void CHeaderCtrlCheck::OnCheckAllClicked() {
  // The state is read before it is set: an unticked box becomes ticked, and the parent receives
  // wParam 1.
  const bool ticked = !IsCheckAllTicked();
  SetCheckAll(ticked);
  ::SendMessageW(GetParent(), kMsgCheckAllChanged, ticked ? 1 : 0, 0);
}

void CHeaderCtrlCheck::PaintContent(HDC dc, const RECT& client) {
  const int width = client.right - client.left;
  const int height = client.bottom - client.top;

  BITMAP info{};
  if (m_background && ::GetObjectW(m_background.get(), sizeof(info), &info) != 0 && info.bmWidth > 0) {
    // The strip's third pixel column is the background; the edges are its frame.
    fw::MemoryDC source(dc);
    fw::SelectionGuard select(source, m_background.get());
    // This is column 2 when the bitmap is at least three pixels wide. A two-pixel bitmap uses
    // column 1 and a one-pixel bitmap uses column 0. That one column is stretched over the whole
    // client area.
    const int column = std::min(2, static_cast<int>(info.bmWidth) - 1);
    ::StretchBlt(dc, 0, 0, width, height, source, column, 0, 1, info.bmHeight, SRCCOPY);
  } else {
    fw::GdiBrush plain(::CreateSolidBrush(kPlainBackground));
    ::FillRect(dc, &client, plain.get());
  }

  ::SetBkMode(dc, TRANSPARENT);
  // Key 0x100 is the pool's base font with its height one unit larger: -12 when the base is -11,
  // at weight 400, with no italic or underline.
  fw::SelectionGuard font(dc, TkFontPool::Instance().FontByKey(0x100));
  fw::GdiPen pen(::CreatePen(PS_SOLID, 1, kDividerColour));
  fw::SelectionGuard selectPen(dc, pen.get());
  ::MoveToEx(dc, 0, 0, nullptr);
  ::LineTo(dc, 0, height);

  const int count = GetItemCount();
  for (int i = 0; i < count; ++i) {
    RECT item{};
    if (!GetItemRect(i, &item)) continue;
    // A divider is drawn at the left edge of each column after the first, starting one pixel down;
    // the first column uses the line already drawn at x 0.
    if (i > 0) {
      ::MoveToEx(dc, item.left, 1, nullptr);
      ::LineTo(dc, item.left, height);
    }
    wchar_t caption[kCaptionChars] = {};
    HDITEMW hd{};
    hd.mask = HDI_TEXT;
    hd.pszText = caption;
    hd.cchTextMax = kCaptionChars;
    // A column whose text cannot be read keeps its divider and arrow but draws no caption.
    if (GetItem(i, &hd)) {
      RECT text{item.left, 0, item.right, height};
      ::DrawTextW(dc, caption, -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    }
    // An m_sortColumn of -1 matches no column, so no arrow is drawn.
    if (i == m_sortColumn) {
      Gdiplus::Image* arrow = m_sortAscending ? m_ascendingArrow.get() : m_descendingArrow.get();
      const int arrowHeight = static_cast<int>(fw::ImageHeight(arrow));
      fw::Point at = cdv::SortArrowOrigin(fw::Rect{item.left, item.top, item.right, item.bottom}, arrowHeight);
      DrawWholeImage(dc, arrow, at.x, at.y);
    }
  }
}

}  // namespace cdv
