// The results page: the list filled from the Contacts item, the contact card
// fed with the selected row, and ticks kept in step across tree, list and
// records.
#include "app/main_dlg.h"

#include "contacts/list_rows.h"

namespace {

struct ListColumn {
  const wchar_t* title;
  int width;
};

const ListColumn kContactColumns[] = {
    {L"Name", 150},
    {L"Phone", 170},
    {L"Company", 180},
    {L"Email", 150},
};

constexpr int kListModeContacts = 1;

const wchar_t* Text(const std::u16string& s) { return reinterpret_cast<const wchar_t*>(s.c_str()); }

}  // namespace

namespace cdv {

void CMainDlg::SetTreeCheck(HTREEITEM item, TickState state) {
  if (item == nullptr) return;
  TVITEMW tv{};
  tv.mask = TVIF_STATE;
  tv.hItem = item;
  tv.stateMask = TVIS_STATEIMAGEMASK;
  tv.state = INDEXTOSTATEIMAGEMASK(state);
  m_tree.SetItem(&tv);
}

ContactRecord* CMainDlg::RowRecord(int row) const {
  LVITEMW item{};
  item.mask = LVIF_PARAM;
  item.iItem = row;
  if (!m_list || !m_list->GetItem(&item)) return nullptr;
  return reinterpret_cast<ContactRecord*>(item.lParam);
}

void CMainDlg::ClearList() {
  if (!m_list || !m_list->IsWindow()) return;
  m_list->DeleteAllItems();
  // Every column goes; the header count bounds the walk.
  for (int left = m_list->Header().GetItemCount(); left > 0; --left) {
    if (!m_list->SendMessage(LVM_DELETECOLUMN, 0)) break;
  }
}

bool CMainDlg::OnTreeSelectionChanged() {
  HTREEITEM item = m_tree.GetNextItem(nullptr, TVGN_CARET);
  if (item == nullptr) return true;
  if (item == m_rootItem) return false;
  const TreeItemData* data = m_tree.ItemRecord(item);
  if (data == nullptr || data->hasData == 0) return true;
  // The worker labels the item just before it ends; the load's end fills the list.
  if (m_tickAll.Loading()) return true;

  m_currentItem = item;
  m_list->Header().SetCheckAll(m_tree.StateIndex(item) != kUnticked);
  ClearList();
  if (data->kind == 0) FillContactsList();
  return true;
}

void CMainDlg::FillContactsList() {
  m_list->SetWindowPos(nullptr, 225, 32, 507, 576, SWP_NOZORDER | SWP_HIDEWINDOW);
  for (int i = 0; i < static_cast<int>(sizeof(kContactColumns) / sizeof(kContactColumns[0])); ++i) {
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    column.pszText = const_cast<wchar_t*>(kContactColumns[i].title);
    column.cx = kContactColumns[i].width;
    column.iSubItem = i;
    m_list->SendMessage(LVM_INSERTCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&column));
  }

  const std::vector<ListRow> rows =
      m_deep.Active() ? BuildDeepListRows(m_loaded, m_deep) : BuildListRows(m_loaded, m_deletedContactsText);
  // Tens of thousands of rows: the list neither repaints nor re-measures its
  // scroll range until the last one is in.
  m_list->SendMessage(WM_SETREDRAW, FALSE);
  m_list->SendMessage(LVM_SETITEMCOUNT, static_cast<WPARAM>(rows.size()), 0);
  for (const ListRow& row : rows) {
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = m_list->GetItemCount();
    item.pszText = const_cast<wchar_t*>(Text(row.name));
    item.lParam = reinterpret_cast<LPARAM>(row.record);
    const int index = m_list->InsertItem(&item);
    if (index < 0) continue;
    // A list with check boxes gives every new row its own unticked state,
    // whatever the insertion asked for.
    m_list->SetItemState(index, INDEXTOSTATEIMAGEMASK(TickStateFor(row.checked)), LVIS_STATEIMAGEMASK);
    const std::u16string* columns[] = {&row.phone, &row.company, &row.email};
    for (int column = 1; column <= 3; ++column) {
      if (columns[column - 1]->empty()) continue;
      LVITEMW cell{};
      cell.iSubItem = column;
      cell.pszText = const_cast<wchar_t*>(Text(*columns[column - 1]));
      m_list->SendMessage(LVM_SETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&cell));
    }
  }
  m_list->SendMessage(WM_SETREDRAW, TRUE);

  if (!m_contactCard) {
    m_contactCard = std::make_unique<CContactInfoBoard>();
    m_contactCard->Create(m_hWnd, this);
  }
  m_list->m_listMode = kListModeContacts;
  Take(MainEvent::ListFilled);
  m_contactCard->SendMessage(kShowContactMessage, 0, reinterpret_cast<LPARAM>(rows.empty() ? nullptr : RowRecord(0)));
}

void CMainDlg::OnTreeItemTick(HTREEITEM item, LPARAM ticked) {
  const bool on = ticked != 0;
  // While a load runs the list is hidden and its rows are a past load's.
  if (item == m_currentItem && m_list && !m_tickAll.Loading()) {
    m_list->Header().SetCheckAll(on);
    const int count = m_list->GetItemCount();
    for (int row = 0; row < count; ++row) {
      m_list->SetItemState(row, INDEXTOSTATEIMAGEMASK(TickStateFor(on)), LVIS_STATEIMAGEMASK);
    }
  }
  if (item == m_contactsItem) {
    m_tickAll.Tick(m_loaded, on);
    m_deep.TickAll(on);
  }
}

void CMainDlg::OnRowTick(int row, LPARAM ticked) {
  // The load worker is still building the records the rows point at.
  if (m_tickAll.Loading()) return;
  if (m_currentItem != nullptr && m_currentItem == m_contactsItem) {
    // Every row's item data is one of the records of this load (list 2
    // or the carved list), set when the row was added.
    if (ContactRecord* record = RowRecord(row)) SetTicked(*record, ticked != 0);
    SetTreeCheck(m_contactsItem, TickStateFor(m_list->Header().IsCheckAllTicked()));
  }
  SetTreeCheck(m_rootItem, TickStateFor(m_tree.StateIndex(m_contactsItem) != kUnticked));
}

void CMainDlg::OnListClick() {
  if (!m_list) return;
  const int row = static_cast<int>(m_list->SendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
  if (row < 0) return;
  if (m_currentItem == m_contactsItem && m_contactCard) {
    m_contactCard->SendMessage(kShowContactMessage, 0, reinterpret_cast<LPARAM>(RowRecord(row)));
  }
}

}  // namespace cdv
