/*
 * Paints the category tree itself on top of the common tree control. InitTree subclasses an
 * existing control and loads the skin pictures. From then on ProcessWindowMessage takes over
 * painting (double-buffered WM_PAINT, direct WM_PRINTCLIENT), clicks, double-clicks and the space
 * key. Painting walks the visible items, collects each item's facts with ReadItem and places its
 * parts with the tree_item_layout functions. Ticks live in each item's state image index;
 * ToggleItem changes them, keeps the root and its children in step and reports changed categories
 * to the parent, while each category's TreeItemData sits in its lParam and is owned by
 * m_ownedRecords.
 */
#include "ui/controls/tree_view_ex.h"

#include <algorithm>

#include "ui/controls/list_row_layout.h"
#include "ui/controls/font_pool.h"
#include "ui/controls/listtree_skin.h"
#include "ui/controls/skin.h"
#include "ui/controls/reflected_default.h"
#include "ui/framework/gdi.h"

namespace cdv {

namespace {

constexpr int kCaptionChars = 260;
constexpr COLORREF kHighlightFrom = RGB(168, 229, 246);
constexpr COLORREF kHighlightTo = RGB(241, 247, 249);
constexpr COLORREF kNoDataCaption = RGB(200, 200, 200);
constexpr COLORREF kHighlightCaption = RGB(0, 0, 200);

// Carries SetCategory's arguments to the tree's own thread.
struct CategoryUpdate {
  // Points at the caller's string, which is read only while SetCategory's SendMessage is in
  // progress.
  const wchar_t* text;
  int hasData;
};

// Registered once, on first use, and shared by every tree in the process. A failed registration
// gives 0, which ProcessWindowMessage refuses to match.
UINT SetCategoryMessage() {
  static const UINT message = ::RegisterWindowMessageW(L"Cardivane.Tree.SetCategory");
  return message;
}

cdv::Size ImageSize(Gdiplus::Image* image) {
  return cdv::Size{static_cast<int>(fw::ImageWidth(image)), static_cast<int>(fw::ImageHeight(image))};
}

fw::Rect ToRect(const RECT& rc) { return fw::Rect{rc.left, rc.top, rc.right, rc.bottom}; }
RECT ToRECT(const fw::Rect& rc) { return RECT{rc.left, rc.top, rc.right, rc.bottom}; }

}  // namespace

CTreeViewEx1::CTreeViewEx1() = default;

CTreeViewEx1::~CTreeViewEx1() {
  m_closedGlyph.reset();
  m_openedGlyph.reset();
  m_checkBoxes.reset();
  m_rootIcon.reset();
}

// The pictures are loaded whether or not subclassing succeeds. The style and item height are
// applied only to an attached control.
bool CTreeViewEx1::InitTree(HWND tree) {
  const bool attached = SubclassWindow(tree);
  m_openedGlyph = SkinImage(L"tree_opened.bmp");
  m_closedGlyph = SkinImage(L"tree_closed.bmp");
  m_checkBoxes = SkinImage(L"checkboxes.png");
  m_rootIcon = SkinImage(L"treeroot.png");
  if (attached) {
    // Without this style the system rounds an odd item height down to even.
    ModifyStyle(0, TVS_NONEVENHEIGHT);
    SetItemHeight(m_itemHeight);
  }
  return attached;
}

HTREEITEM CTreeViewEx1::InsertContactsItem(HTREEITEM parent, Gdiplus::Image* icon) {
  // A new record: kind 0, no data, the caller's icon (not owned), spare 0.
  auto record = std::make_unique<TreeItemData>(TreeItemData{0, 0, icon, 0});
  TVINSERTSTRUCTW insert{};
  insert.hParent = parent;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT | TVIF_PARAM;
  insert.item.pszText = const_cast<wchar_t*>(L"Contacts");
  insert.item.lParam = reinterpret_cast<LPARAM>(record.get());
  HTREEITEM item = InsertItem(&insert);
  // The record is kept only when the item exists; otherwise the unique_ptr frees it. Moving the
  // unique_ptr leaves the address stored in lParam unchanged.
  if (item != nullptr) m_ownedRecords.push_back(std::move(record));
  return item;
}

LRESULT CTreeViewEx1::SetCategory(const wchar_t* text, HTREEITEM item, int hasData) {
  if (m_hWnd == nullptr) return 0;
  CategoryUpdate update{text, hasData};
  // SendMessage to a window of another thread blocks until that thread has handled it, so the
  // stack-held update stays valid for as long as it is read.
  return SendMessage(SetCategoryMessage(), reinterpret_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&update));
}

// Runs on the tree's thread. A null item, or an item without a record, returns 0 and changes
// nothing.
LRESULT CTreeViewEx1::ApplyCategory(const wchar_t* text, HTREEITEM item, int hasData) {
  TreeItemData* record = ItemRecord(item);
  if (record == nullptr) return 0;
  record->hasData = hasData;
  record->spare = 0;
  TVITEMW tv{};
  // The caption is replaced only when text is given; lParam is written back with the same record.
  tv.mask = TVIF_PARAM | (text != nullptr ? TVIF_TEXT : 0u);
  tv.hItem = item;
  tv.lParam = reinterpret_cast<LPARAM>(record);
  tv.pszText = const_cast<wchar_t*>(text);
  const LRESULT result = SetItem(&tv) ? 1 : 0;
  // A change of the data flag alone changes nothing the system would repaint.
  Invalidate(false);
  return result;
}

int CTreeViewEx1::StateIndex(HTREEITEM item) const {
  TVITEMW tv{};
  tv.mask = TVIF_STATE;
  tv.hItem = item;
  tv.stateMask = TVIS_STATEIMAGEMASK;
  if (!GetItem(&tv)) return 0;
  // Returns bits 12-15 of the state, or 0 when the item cannot be read; the painters show 0 as
  // ticked.
  return static_cast<int>((tv.state & TVIS_STATEIMAGEMASK) >> 12);
}

TreeItemData* CTreeViewEx1::ItemRecord(HTREEITEM item) const {
  if (item == nullptr) return nullptr;
  TVITEMW tv{};
  tv.mask = TVIF_PARAM;
  tv.hItem = item;
  if (!GetItem(&tv)) return nullptr;
  return reinterpret_cast<TreeItemData*>(tv.lParam);
}

void CTreeViewEx1::SetStateIndex(HTREEITEM item, int state) {
  TVITEMW tv{};
  tv.mask = TVIF_STATE;
  tv.hItem = item;
  // INDEXTOSTATEIMAGEMASK moves the index into bits 12-15, and the state mask keeps the other
  // state bits untouched.
  tv.state = INDEXTOSTATEIMAGEMASK(state);
  tv.stateMask = TVIS_STATEIMAGEMASK;
  SetItem(&tv);
}

bool CTreeViewEx1::ReadItem(HTREEITEM item, ItemFacts& facts) const {
  TVITEMW tv{};
  tv.mask = TVIF_STATE | TVIF_PARAM | TVIF_CHILDREN;
  tv.hItem = item;
  tv.stateMask = TVIS_SELECTED | TVIS_EXPANDED | TVIS_STATEIMAGEMASK;
  if (!GetItem(&tv)) return false;
  RECT line{};
  if (!GetItemRect(item, &line, false)) return false;
  facts.item = item;
  facts.line = line;
  // An item counts as a group when it has children or has no parent, so a top-level item is laid
  // out as a group even when it is empty.
  facts.group = tv.cChildren != 0 || GetNextItem(item, TVGN_PARENT) == nullptr;
  facts.selected = (tv.state & TVIS_SELECTED) != 0;
  facts.expanded = (tv.state & TVIS_EXPANDED) != 0;
  facts.stateIndex = static_cast<int>((tv.state & TVIS_STATEIMAGEMASK) >> 12);
  facts.record = reinterpret_cast<TreeItemData*>(tv.lParam);
  return true;
}

cdv::TreeSkinSizes CTreeViewEx1::SkinSizes(bool expanded) const {
  cdv::TreeSkinSizes sizes;
  sizes.checkStrip = ImageSize(m_checkBoxes.get());
  // Opened and closed glyphs are separate pictures, so the glyph size follows the expanded state;
  // a missing picture reads 0 x 0.
  sizes.glyph = ImageSize(expanded ? m_openedGlyph.get() : m_closedGlyph.get());
  sizes.rootIcon = ImageSize(m_rootIcon.get());
  return sizes;
}

// These values feed contentRight in DrawItem. Example: client width 300, nPos 40 and nMax 599 give
// an offset of -40 and a content width of 600, so contentRight is 560.
void CTreeViewEx1::RefreshScrollMetrics() {
  m_clientRect = GetClientRect();
  const int clientWidth = m_clientRect.right - m_clientRect.left;
  SCROLLINFO scroll{};
  scroll.cbSize = sizeof(scroll);
  scroll.fMask = SIF_RANGE | SIF_POS;
  if ((GetStyle() & WS_HSCROLL) != 0 && ::GetScrollInfo(m_hWnd, SB_HORZ, &scroll)) {
    m_horizontalOffset = -scroll.nPos;
    m_contentWidth = std::max(clientWidth, scroll.nMax + 1);
  } else {
    // Without a horizontal bar the content is the client area itself.
    m_horizontalOffset = m_clientRect.left;
    m_contentWidth = clientWidth;
  }
}

void CTreeViewEx1::PaintContent(HDC dc) {
  fw::GraphicsPtr graphics = fw::GraphicsForDC(dc);
  if (!graphics) return;
  const bool focused = ::GetFocus() == m_hWnd;
  // Every visible item once at most, and none below the client area.
  const LRESULT count = SendMessage(TVM_GETCOUNT);
  // Counting steps ends the walk after at most count + 1 items, even if the visible chain does not
  // end.
  LRESULT walked = 0;
  for (HTREEITEM item = GetNextItem(nullptr, TVGN_FIRSTVISIBLE); item != nullptr && walked <= count;
       item = GetNextItem(item, TVGN_NEXTVISIBLE), ++walked) {
    ItemFacts facts;
    if (!ReadItem(item, facts)) continue;
    // Visible items come top to bottom, so the first line starting at or below the bottom ends the
    // walk.
    if (facts.line.top >= m_clientRect.bottom) break;
    DrawItem(dc, *graphics, facts, focused);
  }
}

void CTreeViewEx1::DrawItem(HDC dc, Gdiplus::Graphics& graphics, const ItemFacts& facts, bool focused) {
  const cdv::TreeSkinSizes skin = SkinSizes(facts.expanded);
  const fw::Rect line = ToRect(facts.line);
  // A selection is highlighted only while the tree has focus, or at all times with
  // TVS_SHOWSELALWAYS.
  const bool highlight = facts.selected && (focused || (GetStyle() & TVS_SHOWSELALWAYS) != 0);

  // A caption longer than the buffer is truncated by GetItem.
  wchar_t caption[kCaptionChars] = {};
  TVITEMW tv{};
  tv.mask = TVIF_TEXT;
  tv.hItem = facts.item;
  tv.pszText = caption;
  tv.cchTextMax = kCaptionChars;
  GetItem(&tv);

  // SaveDC and RestoreDC undo the per-item font, text colour and background mode, so every item
  // starts from the caller's DC state.
  const int savedDC = ::SaveDC(dc);
  ::SetBkMode(dc, TRANSPARENT);
  if (facts.group) {
    const cdv::GroupItemLayout g = cdv::LayoutGroupItem(line, skin);
    DrawWholeImage(graphics, facts.expanded ? m_openedGlyph.get() : m_closedGlyph.get(), g.glyph.x, g.glyph.y);
    DrawStripFrame(graphics, m_checkBoxes.get(), cdv::kTreeCheckFrames, cdv::TreeCheckFrame(true, facts.stateIndex),
                   g.checkBox.x, g.checkBox.y);
    DrawWholeImage(graphics, m_rootIcon.get(), g.icon.x, g.icon.y);
    ::SelectObject(dc, TkFontPool::Instance().FontByKey(0x104));
    ::SetTextColor(dc, RGB(0, 0, 0));
    RECT text = ToRECT(g.caption);
    ::DrawTextW(dc, caption, -1, &text, DT_END_ELLIPSIS);
  } else if (facts.record != nullptr) {
    // A non-group item without a record paints nothing over the white background.
    const TreeItemData& record = *facts.record;
    const bool hasData = record.hasData != 0;
    const cdv::LeafItemLayout f =
        cdv::LayoutLeafItem(line, skin, ImageSize(record.icon), m_contentWidth + m_horizontalOffset);
    DrawStripFrame(graphics, m_checkBoxes.get(), cdv::kTreeCheckFrames, cdv::TreeCheckFrame(hasData, facts.stateIndex),
                   f.checkBox.x, f.checkBox.y);
    // The gradient needs both data and a shown selection. A category without data keeps its grey
    // caption even when selected.
    if (hasData && highlight) {
      RECT band = ToRECT(f.highlight);
      SkinGradientFill(dc, band, kHighlightFrom, kHighlightTo);
    }
    DrawWholeImage(graphics, record.icon, f.icon.x, f.icon.y);
    ::SelectObject(dc, TkFontPool::Instance().FontByKey(0x100));
    ::SetTextColor(dc, !hasData ? kNoDataCaption : highlight ? kHighlightCaption : RGB(0, 0, 0));
    RECT text = ToRECT(f.caption);
    ::DrawTextW(dc, caption, -1, &text, DT_END_ELLIPSIS);
  }
  ::RestoreDC(dc, savedDC);
}

// Only the direct children of the first root are counted. A child without a record counts as
// having no data, so it never unticks the root.
void CTreeViewEx1::RecomputeRootTick() {
  HTREEITEM root = GetNextItem(nullptr, TVGN_ROOT);
  if (root == nullptr) return;
  std::vector<cdv::CategoryState> categories;
  const LRESULT count = SendMessage(TVM_GETCOUNT);
  // The size check stops the walk after count + 1 children.
  for (HTREEITEM child = GetNextItem(root, TVGN_CHILD);
       child != nullptr && static_cast<LRESULT>(categories.size()) <= count; child = GetNextItem(child, TVGN_NEXT)) {
    const TreeItemData* record = ItemRecord(child);
    categories.push_back(cdv::CategoryState{record != nullptr && record->hasData != 0, StateIndex(child)});
  }
  SetStateIndex(root, cdv::RootStateFor(categories));
}

void CTreeViewEx1::ToggleItem(const ItemFacts& facts) {
  // Any index other than unticked, including 0, toggles to unticked.
  const int state = facts.stateIndex == cdv::kUnticked ? cdv::kTicked : cdv::kUnticked;
  SetStateIndex(facts.item, state);
  const int ticked = state == cdv::kTicked ? 1 : 0;
  HWND parent = GetParent();
  if (facts.group) {
    // A group pushes its new tick to every direct child, with or without data. Only children whose
    // tick really changes are reported (index minus one differs from the new tick). The root's
    // tick is not recomputed on this path.
    const LRESULT count = SendMessage(TVM_GETCOUNT);
    LRESULT walked = 0;
    for (HTREEITEM child = GetNextItem(facts.item, TVGN_CHILD); child != nullptr && walked <= count;
         child = GetNextItem(child, TVGN_NEXT), ++walked) {
      // The parent is notified before the child's state is written, so a parent that reads the
      // child during the notification sees the old index.
      if (StateIndex(child) - 1 != ticked) {
        ::SendMessageW(parent, kMsgTreeItemTickChanged, reinterpret_cast<WPARAM>(child), ticked);
      }
      SetStateIndex(child, state);
    }
  } else {
    // For a category the root is recomputed first, and the category is reported afterwards.
    RecomputeRootTick();
    ::SendMessageW(parent, kMsgTreeItemTickChanged, reinterpret_cast<WPARAM>(facts.item), ticked);
  }
}

// Returns true when the press is consumed, which keeps the default control from acting on it.
bool CTreeViewEx1::OnButtonDown(LPARAM lParam) {
  TVHITTESTINFO hit{};
  // The short cast keeps coordinates left of or above the client area negative.
  hit.pt.x = static_cast<short>(LOWORD(lParam));
  hit.pt.y = static_cast<short>(HIWORD(lParam));
  HTREEITEM item = reinterpret_cast<HTREEITEM>(SendMessage(TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
  if (item == nullptr) return false;
  ItemFacts facts;
  if (!ReadItem(item, facts)) return false;
  // A category without data can be neither ticked nor selected, wherever on its line.
  if (facts.record != nullptr && facts.record->hasData == 0) return true;
  // The zone is computed from the same skin sizes the painter used, so a click matches the box on
  // screen.
  const fw::Rect zone = cdv::TreeCheckZone(facts.group, ToRect(facts.line), SkinSizes(facts.expanded));
  if (cdv::Contains(zone, hit.pt.x, hit.pt.y)) {
    ToggleItem(facts);
    return true;
  }
  if ((hit.flags & TVHT_ONITEMSTATEICON) != 0) {
    // The system would flip the tick here without telling anyone: select only.
    SelectItem(item);
    SetFocus();
    return true;
  }
  return false;
}

bool CTreeViewEx1::ProcessWindowMessage(HWND, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  // Checked before the switch, which only covers fixed messages. msg != 0 keeps WM_NULL from being
  // taken as an update when registration failed.
  if (msg == SetCategoryMessage() && msg != 0) {
    const auto* update = reinterpret_cast<const CategoryUpdate*>(lParam);
    result = update != nullptr ? ApplyCategory(update->text, reinterpret_cast<HTREEITEM>(wParam), update->hasData) : 0;
    return true;
  }
  switch (msg) {
    case WM_PAINT: {
      fw::PaintDC paint(m_hWnd);
      RefreshScrollMetrics();
      // The buffer matches the client rect just refreshed, and the white fill gives PaintContent
      // its blank background.
      fw::OffscreenBuffer buffer(paint, m_clientRect.right - m_clientRect.left, m_clientRect.bottom - m_clientRect.top);
      if (buffer.valid()) {
        ::PatBlt(buffer.dc(), 0, 0, buffer.width(), buffer.height(), WHITENESS);
        PaintContent(buffer.dc());
        buffer.CopyTo(paint, 0, 0);
      }
      result = 0;
      return true;
    }
    case WM_PRINTCLIENT: {
      // No buffer here: the caller's DC gets the white fill and the items directly.
      RefreshScrollMetrics();
      HDC dc = reinterpret_cast<HDC>(wParam);
      ::PatBlt(dc, 0, 0, m_clientRect.right - m_clientRect.left, m_clientRect.bottom - m_clientRect.top, WHITENESS);
      PaintContent(dc);
      result = 0;
      return true;
    }
    case WM_ERASEBKGND: result = 1; return true;
    case WM_LBUTTONDOWN:
      if (OnButtonDown(lParam)) {
        result = 0;
        return true;
      }
      return false;
    case WM_LBUTTONDBLCLK:
      // The second click of a double-click never expands or collapses.
      result = 0;
      return true;
    case WM_KEYDOWN:
      // Space toggles the caret item unless it is a category without data. The key is consumed
      // either way.
      if (wParam == VK_SPACE) {
        ItemFacts facts;
        HTREEITEM selected = GetNextItem(nullptr, TVGN_CARET);
        if (selected != nullptr && ReadItem(selected, facts) &&
            (facts.record == nullptr || facts.record->hasData != 0)) {
          ToggleItem(facts);
        }
        result = 0;
        return true;
      }
      return false;
    // The WM_CHAR that follows the same space key is swallowed too, so the default procedure never
    // sees it.
    case WM_CHAR:
      if (wParam == L' ') {
        result = 0;
        return true;
      }
      return false;
    default: return ReflectedDefault(m_hWnd, msg, wParam, lParam, result);
  }
}

}  // namespace cdv
