/*
 * Each wrapper is a CWindow whose inline methods send one control message to its own window and
 * cast the LRESULT to a typed result, and whose GetWndClassName gives the system class name the
 * control is made from. The helpers that need a text buffer or a prepared rectangle are defined in
 * controls.cpp.
 */
#pragma once
// Typed views of the system controls, for use as the TBase of a window
// implementation (CWindowImpl<CMyButton, CButton>) or on their own. They add
// message helpers only; grow them as controls need more.

#include <windows.h>
#include <commctrl.h>

#include <string>

#include "ui/framework/window.h"

namespace cdv::fw {

class CButton : public CWindow {
 public:
  using CWindow::CWindow;
  static const wchar_t* GetWndClassName() { return L"BUTTON"; }
  // BM_GETCHECK answers BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE.
  int GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
  void SetCheck(int state) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(state)); }
  UINT GetState() const { return static_cast<UINT>(SendMessage(BM_GETSTATE)); }
  // BM_SETSTATE changes only the pushed look of the button; it sends no click notification.
  void SetState(bool pressed) { SendMessage(BM_SETSTATE, pressed ? TRUE : FALSE); }
  // BM_CLICK acts as a mouse click, so the parent gets BN_CLICKED.
  void Click() { SendMessage(BM_CLICK); }
};

class CStatic : public CWindow {
 public:
  using CWindow::CWindow;
  static const wchar_t* GetWndClassName() { return L"STATIC"; }
};

class CProgressBarCtrl : public CWindow {
 public:
  using CWindow::CWindow;
  static const wchar_t* GetWndClassName() { return PROGRESS_CLASSW; }
  // PBM_SETRANGE32 takes full 32-bit bounds, low in wParam and high in lParam; PBM_SETRANGE would
  // limit them to 16 bits.
  void SetRange(int low, int high) { SendMessage(PBM_SETRANGE32, static_cast<WPARAM>(low), high); }
  // Returns the position before the move.
  int SetPos(int pos) { return static_cast<int>(SendMessage(PBM_SETPOS, static_cast<WPARAM>(pos))); }
  int GetPos() const { return static_cast<int>(SendMessage(PBM_GETPOS)); }
};

class CHeaderCtrl : public CWindow {
 public:
  using CWindow::CWindow;
  static const wchar_t* GetWndClassName() { return WC_HEADERW; }
  int GetItemCount() const { return static_cast<int>(SendMessage(HDM_GETITEMCOUNT)); }
  bool GetItemRect(int index, RECT* rc) const {
    return SendMessage(HDM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rc)) != 0;
  }
  bool GetItem(int index, HDITEMW* item) const {
    return SendMessage(HDM_GETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)) != 0;
  }
};

class CListViewCtrl : public CWindow {
 public:
  using CWindow::CWindow;
  static const wchar_t* GetWndClassName() { return WC_LISTVIEWW; }
  // The list view's column header control, to wrap in CHeaderCtrl.
  HWND GetHeader() const { return reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER)); }
  int GetItemCount() const { return static_cast<int>(SendMessage(LVM_GETITEMCOUNT)); }
  // A mask of 0 replaces every extended style with `style`; a nonzero mask changes only its own
  // bits. Returns the styles before the change.
  DWORD SetExtendedListViewStyle(DWORD style, DWORD mask = 0) {
    return static_cast<DWORD>(SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, mask, static_cast<LPARAM>(style)));
  }
  // The new item's index, or -1 when the insert fails.
  int InsertItem(LVITEMW* item) {
    return static_cast<int>(SendMessage(LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(item)));
  }
  bool SetItem(LVITEMW* item) { return SendMessage(LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(item)) != 0; }
  bool GetItem(LVITEMW* item) const { return SendMessage(LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(item)) != 0; }
  UINT GetItemState(int index, UINT mask) const {
    return static_cast<UINT>(SendMessage(LVM_GETITEMSTATE, static_cast<WPARAM>(index), mask));
  }
  // Only the bits in `mask` change; index -1 applies the state to every item.
  bool SetItemState(int index, UINT state, UINT mask) {
    LVITEMW item{};
    item.state = state;
    item.stateMask = mask;
    return SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)) != 0;
  }
  // LVM_GETITEMRECT reads which part to measure (LVIR_BOUNDS, LVIR_ICON, LVIR_LABEL or
  // LVIR_SELECTBOUNDS) from rc->left before filling the rectangle.
  bool GetItemRect(int index, RECT* rc, int code) const {
    rc->left = code;
    return SendMessage(LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rc)) != 0;
  }
  std::wstring GetItemText(int index, int subItem) const;
  bool DeleteAllItems() { return SendMessage(LVM_DELETEALLITEMS) != 0; }
};

class CTreeViewCtrl : public CWindow {
 public:
  using CWindow::CWindow;
  static const wchar_t* GetWndClassName() { return WC_TREEVIEWW; }
  HTREEITEM InsertItem(TVINSERTSTRUCTW* insert) {
    return reinterpret_cast<HTREEITEM>(SendMessage(TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(insert)));
  }
  // `code` is a TVGN_* relation such as TVGN_CHILD or TVGN_NEXT; the result is null when no item
  // stands in that relation.
  HTREEITEM GetNextItem(HTREEITEM item, UINT code) const {
    return reinterpret_cast<HTREEITEM>(SendMessage(TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
  }
  bool GetItem(TVITEMW* item) const { return SendMessage(TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(item)) != 0; }
  bool SetItem(TVITEMW* item) { return SendMessage(TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(item)) != 0; }
  // `code` may also be TVE_COLLAPSE or TVE_TOGGLE.
  bool Expand(HTREEITEM item, UINT code = TVE_EXPAND) {
    return SendMessage(TVM_EXPAND, code, reinterpret_cast<LPARAM>(item)) != 0;
  }
  // Moves the selection; the parent is sent TVN_SELCHANGING and TVN_SELCHANGED.
  bool SelectItem(HTREEITEM item) {
    return SendMessage(TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item)) != 0;
  }
  // Height in pixels; -1 restores the default height. Returns the previous height.
  int SetItemHeight(int height) {
    return static_cast<int>(SendMessage(TVM_SETITEMHEIGHT, static_cast<WPARAM>(height)));
  }
  // With textOnly the rectangle bounds the caption alone; otherwise it spans the item's whole row.
  bool GetItemRect(HTREEITEM item, RECT* rc, bool textOnly) const;
  // The item's caption, up to 259 characters (a tree item shows no more).
  std::wstring GetItemText(HTREEITEM item) const;
};

}  // namespace cdv::fw
