// Fills the check-box list the way the results page does (four texts, a
// record pointer and a tick per row, list hidden and not redrawing), shows
// it and sorts it by a column,
// for 5,000 and 50,000 rows; prints the times and their growth.
//   list-bench.exe [rows...]
//   list-bench.exe --search-per-compare [rows...]   also times a sort whose
//       callback finds both rows by item data for every comparison
#include <windows.h>
#include <commctrl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base/win/sessions.h"
#include "contacts/records.h"
#include "ui/controls/list_view_check.h"
#include "ui/framework/message_map.h"
#include "ui/framework/window_impl.h"

namespace cdv {
namespace {

// Host window for the lists: answers WM_USER + 100 itself with 0 and hands every other message to
// fw::ReflectNotifications, whose return value says whether the message was handled.
class BenchHost : public fw::CWindowImpl<BenchHost> {
 public:
  bool ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
    if (msg == WM_USER + 100) {
      result = 0;
      return true;
    }
    return fw::ReflectNotifications(hWnd, msg, wParam, lParam, result);
  }
};

// The comparison that looks each row up for every call: quadratic overall.
int CALLBACK CompareBySearch(LPARAM data1, LPARAM data2, LPARAM listHandle) {
  // The sort passes each row's item data and, as its last argument, the value given to
  // LVM_SORTITEMS, here the list handle.
  HWND list = reinterpret_cast<HWND>(listHandle);
  wchar_t text1[260] = {};
  wchar_t text2[260] = {};
  LVFINDINFOW find{};
  find.flags = LVFI_PARAM;
  // Left at sub-item 0, so both texts read come from the Name column, at most 259 characters plus
  // the terminator.
  LVITEMW item{};
  item.cchTextMax = 260;
  find.lParam = data1;
  // A search from index -1 starts at the first row and walks until the item data matches, so each
  // comparison costs time linear in the row count.
  const LRESULT row1 = ::SendMessageW(list, LVM_FINDITEMW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find));
  item.pszText = text1;
  ::SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row1), reinterpret_cast<LPARAM>(&item));
  find.lParam = data2;
  const LRESULT row2 = ::SendMessageW(list, LVM_FINDITEMW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find));
  item.pszText = text2;
  ::SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row2), reinterpret_cast<LPARAM>(&item));
  return ::lstrcmpW(text1, text2);
}

// Drains every queued message without waiting, so pending paints and notifications are handled
// before the timer is read.
void Pump() {
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
}

double Ms(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

struct Figures {
  int rows = 0;
  double fill = 0;
  double sortName = 0;
  double sortNameAgain = 0;
  double sortPhone = 0;
  double untickAll = 0;
  // Stays -1 when the search sort is not run; it is printed only when not negative.
  double sortBySearch = -1;
};

Figures Run(HWND parent, int rows, bool searchPerCompare) {
  // Seeded with the row count, so each size gets the same names and phones on every run.
  std::mt19937 rng(static_cast<unsigned>(rows));
  const wchar_t* first[] = {L"Anna", L"Bruno", L"Chloé", L"Dmitri", L"Émile", L"Farah", L"Goran", L"Hana",
                            L"Ivo",  L"Jonas", L"Kira",  L"Lena",   L"Mateo", L"Nora",  L"Oskar", L"Priya"};
  // The list holds pointers to these records as item data; the vector is never resized, and it
  // outlives the list, which is destroyed before Run returns.
  std::vector<cdv::ContactRecord> records(static_cast<size_t>(rows));
  std::vector<std::wstring> names(records.size());
  std::vector<std::wstring> phones(records.size());
  for (size_t i = 0; i < records.size(); ++i) {
    records[i] = cdv::ContactRecord{};
    // Every seventh record, starting with the first, is flagged deleted: indexes 0, 7, 14 and so
    // on.
    records[i].deleted = (i % 7 == 0) ? 1 : 0;
    names[i] = std::wstring(first[rng() % 16]) + L" " + std::to_wstring(rng() % 100000);
    phones[i] = L"+1 555 " + std::to_wstring(1000000 + rng() % 9000000);
  }

  // A new list is created and destroyed for each size, so no rows or sort state carry over from
  // one size to the next.
  CListViewCheck1 list;
  list.m_rowHeight = 30;
  RECT rc{0, 0, 523, 544};
  list.Create(parent, rc, L"datalistview", 0x50010C05, 0, 1004);
  list.InitList();
  list.SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
  list.ShowWindow(SW_HIDE);
  const wchar_t* titles[] = {L"Name", L"Phone", L"Company", L"Email"};
  const int widths[] = {150, 170, 180, 150};
  for (int i = 0; i < 4; ++i) {
    LVCOLUMNW col{};
    col.mask = LVCF_TEXT | LVCF_WIDTH;
    col.pszText = const_cast<wchar_t*>(titles[i]);
    col.cx = widths[i];
    list.SendMessage(LVM_INSERTCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&col));
  }

  Figures f;
  f.rows = rows;
  auto start = std::chrono::steady_clock::now();
  // As the results page fills it: no repainting and the row store sized
  // once, then every row appended.
  list.SendMessage(WM_SETREDRAW, FALSE);
  list.SendMessage(LVM_SETITEMCOUNT, static_cast<WPARAM>(records.size()), 0);
  for (size_t i = 0; i < records.size(); ++i) {
    const int row = list.AddRow(names[i].c_str(), phones[i].c_str(), L"", L"");
    LVITEMW item{};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    item.lParam = reinterpret_cast<LPARAM>(&records[i]);
    list.SetItem(&item);
    // State image 2 is the ticked box under LVS_EX_CHECKBOXES, so every row starts ticked.
    list.SetItemState(row, INDEXTOSTATEIMAGEMASK(2), LVIS_STATEIMAGEMASK);
  }
  list.SendMessage(WM_SETREDRAW, TRUE);
  list.m_listMode = 1;
  list.ShowWindow(SW_SHOW);
  list.UpdateWindow();
  Pump();
  // The fill figure includes showing, painting and pumping the list, not only appending the rows.
  f.fill = Ms(start);

  start = std::chrono::steady_clock::now();
  list.SortByColumn(0);
  list.UpdateWindow();
  f.sortName = Ms(start);

  start = std::chrono::steady_clock::now();
  // The same column sorted again and timed on its own; the printed table labels this figure
  // reverse.
  list.SortByColumn(0);
  list.UpdateWindow();
  f.sortNameAgain = Ms(start);

  start = std::chrono::steady_clock::now();
  list.SortByColumn(1);
  list.UpdateWindow();
  f.sortPhone = Ms(start);
  Pump();

  // The header's check-all box: every row changes and is reported.
  start = std::chrono::steady_clock::now();
  list.SendMessage(WM_USER + 104, 0, 0);
  list.UpdateWindow();
  f.untickAll = Ms(start);

  if (searchPerCompare) {
    start = std::chrono::steady_clock::now();
    // For LVM_SORTITEMS the wParam reaches the callback as its third argument, here the list
    // handle, and lParam is the callback itself.
    list.SendMessage(LVM_SORTITEMS, reinterpret_cast<WPARAM>(list.m_hWnd), reinterpret_cast<LPARAM>(&CompareBySearch));
    list.UpdateWindow();
    f.sortBySearch = Ms(start);
  }

  list.DestroyWindow();
  return f;
}

int Main(int argc, char** argv) {
  std::vector<int> sizes;
  bool searchPerCompare = false;
  // Every argument other than the flag is read as a row count; a non-numeric one gives 0 rows.
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--search-per-compare") {
      searchPerCompare = true;
    } else {
      sizes.push_back(std::atoi(argv[i]));
    }
  }
  if (sizes.empty()) sizes = {5000, 50000};

  // The list-view classes are registered before any list is created.
  INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_LISTVIEW_CLASSES};
  ::InitCommonControlsEx(&icc);
  cdv::win::GdiplusSession gdiplus;
  BenchHost host;
  RECT rc{0, 0, 800, 600};
  // A visible popup serves as the parent of each list built in Run.
  host.Create(nullptr, rc, L"list bench", WS_POPUP | WS_VISIBLE);

  std::vector<Figures> all;
  std::printf("%8s %10s %12s %12s %12s %12s %12s\n", "rows", "fill ms", "sort name", "reverse", "sort phone",
              "fill+sort", "untick all");
  for (int rows : sizes) {
    Figures f = Run(host.m_hWnd, rows, searchPerCompare);
    all.push_back(f);
    std::printf("%8d %10.1f %12.1f %12.1f %12.1f %12.1f %12.1f\n", f.rows, f.fill, f.sortName, f.sortNameAgain,
                f.sortPhone, f.fill + f.sortName, f.untickAll);
    if (f.sortBySearch >= 0) std::printf("%8s sort with a row search per comparison: %.1f ms\n", "", f.sortBySearch);
  }
  // Growth compares only the first and the last size: 5000 and 50000 rows print x10.
  if (all.size() >= 2) {
    const Figures& a = all.front();
    const Figures& b = all.back();
    std::printf("growth %d -> %d rows (x%.0f): fill x%.1f, sort x%.1f, fill+sort x%.1f\n", a.rows, b.rows,
                static_cast<double>(b.rows) / a.rows, b.fill / a.fill, b.sortName / a.sortName,
                (b.fill + b.sortName) / (a.fill + a.sortName));
  }
  host.DestroyWindow();
  return 0;
}

}  // namespace
}  // namespace cdv

int main(int argc, char** argv) { return cdv::Main(argc, argv); }
