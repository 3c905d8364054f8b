// Deep Scan in the real window under Wine, on a generated phone in WAL mode
// whose deletes are still in its log: the button's states, the rows and the
// card after a scan against the generator's truth, ticks and sort on the new
// rows, pause, continue and stop, Recover's contacts.txt and contacts.vcf,
// Back, and closing during a scan.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/main_dlg.h"
#include "base/win/utf16.h"
#include "contacts/type_labels.h"
#include "tests/app/mainwindow/main_window_driver.h"
#include "tests/app/mainwindow/program_folder.h"
#include "ui/controls/skin.h"

namespace cdv {

namespace {

using namespace mwtest;
using cdv::kTicked;
using cdv::kUnticked;

// ---------------------------------------------------------------- the truth

// A number as digits only: the list shows it as typed, the truth too, but a
// number rebuilt from the lookup table may lose its spacing.
std::string Digits(const std::wstring& number) {
  // Only ASCII digits are kept, so "+1 (555) 010-2000" becomes "15550102000"; a leading plus and
  // any spacing drop out of comparisons.
  std::string digits;
  for (wchar_t c : number) {
    if (c >= L'0' && c <= L'9') digits += static_cast<char>(c);
  }
  return digits;
}

// One entry per (deleted, raw contact id) pair, merged from every row of the deep truth file that
// carries that pair.
struct TruthContact {
  // A false value marks values this contact held earlier while it is still live.
  bool deleted = true;  // else: the earlier values of a live contact
  int rawContactId = 0;
  std::wstring name;
  bool nameSurvives = false;
  std::vector<std::wstring> numbers;
  // Parallel to numbers: index n gives the type of numbers[n].
  std::vector<int> numberTypes;  // -1 when unknown
  // Digit-only forms of the numbers whose survival flag is "1"; a set, so two spellings of one
  // number count once.
  std::set<std::string> survivingDigits;
  std::vector<std::wstring> emails;
  std::wstring company;
  // Stays -1 when the file has no deleted_at row for this contact.
  long long deletedAtMs = -1;

  // Compares by digits only, so a number shown with different spacing or punctuation still
  // matches.
  bool HasNumber(const std::wstring& number) const {
    for (const std::wstring& n : numbers) {
      if (Digits(n) == Digits(number)) return true;
    }
    return false;
  }
  // A number matches by digits, while an email or the company must match exactly.
  bool HasValue(const std::wstring& value) const {
    return HasNumber(value) || std::find(emails.begin(), emails.end(), value) != emails.end() || value == company;
  }
  // What a deep scan must find: the name and at least one number survive.
  bool Counted() const { return deleted && nameSurvives && !survivingDigits.empty(); }
};

// DB.deep.tsv, written from the generator's truth (deep_truth_tsv.py).
std::vector<TruthContact> ReadDeepTruth(const std::wstring& database) {
  // Columns: 0 kind ("deleted" or not), 1 raw contact id, 2 name, 3 name-survives flag, 4 value
  // kind, 5 value, 6 phone type, 7 number-survives flag.
  std::istringstream text(ReadFileBytes(database + L".deep.tsv"));
  // Keyed by both deletion state and id, so a live contact's earlier values and a deleted contact
  // with the same id stay apart; order keeps first appearance so the result follows the file, not
  // the map.
  std::map<std::pair<bool, int>, TruthContact> byId;
  std::vector<std::pair<bool, int>> order;
  std::string line;
  std::getline(text, line);  // header
  while (std::getline(text, line)) {
    std::vector<std::string> f;
    size_t at = 0;
    for (size_t tab; (tab = line.find('\t', at)) != std::string::npos; at = tab + 1)
      f.push_back(line.substr(at, tab - at));
    f.push_back(line.substr(at));
    // Rows with fewer than eight fields are skipped; std::stoi throws on a non-numeric id, failing
    // the test.
    if (f.size() < 8) continue;
    const std::pair<bool, int> key{f[0] == "deleted", std::stoi(f[1])};
    if (byId.count(key) == 0) order.push_back(key);
    TruthContact& c = byId[key];
    c.deleted = key.first;
    c.rawContactId = key.second;
    // Name and flag are rewritten by every row of the contact, so the last row's values stand.
    c.name = cdv::win::WideFromUtf8(f[2]);
    c.nameSurvives = f[3] == "1";
    const std::wstring value = cdv::win::WideFromUtf8(f[5]);
    if (f[4] == "phone") {
      c.numbers.push_back(value);
      // An empty type column is stored as -1 so numberTypes stays aligned with numbers.
      c.numberTypes.push_back(f[6].empty() ? -1 : std::stoi(f[6]));
      if (f[7] == "1") c.survivingDigits.insert(Digits(value));
    } else if (f[4] == "email") {
      c.emails.push_back(value);
    } else if (f[4] == "company") {
      c.company = value;
    } else if (f[4] == "deleted_at") {
      // For deleted_at rows the value column holds the deletion time in milliseconds.
      c.deletedAtMs = std::stoll(f[5]);
    }
  }
  std::vector<TruthContact> out;
  for (const auto& key : order) out.push_back(byId[key]);
  return out;
}

// The live contacts' names from DB.live.tsv.
std::set<std::wstring> LiveNames(const std::wstring& database) {
  // Takes each row's second tab-separated column as the name; a row without a second tab is
  // skipped.
  std::istringstream text(ReadFileBytes(database + L".live.tsv"));
  std::set<std::wstring> names;
  std::string line;
  std::getline(text, line);
  while (std::getline(text, line)) {
    const size_t a = line.find('\t');
    // With no first tab, b stays npos and the row is dropped.
    const size_t b = a == std::string::npos ? a : line.find('\t', a + 1);
    if (b != std::string::npos) names.insert(cdv::win::WideFromUtf8(line.substr(a + 1, b - a - 1)));
  }
  return names;
}

// The truth contacts of `kind` called `name`.
std::vector<const TruthContact*> Named(const std::vector<TruthContact>& truth, const std::wstring& name, bool deleted) {
  // Returns pointers into truth, so they stay valid only while that vector is left unchanged.
  std::vector<const TruthContact*> out;
  for (const TruthContact& c : truth) {
    if (c.deleted == deleted && c.name == name) out.push_back(&c);
  }
  return out;
}

// ---------------------------------------------------------------- the window

struct Row {
  std::wstring name, phone, company, email;
  // Set when the row's record is marked deleted, which the list draws as a red row.
  bool red = false;
  bool operator==(const Row& o) const {
    return name == o.name && phone == o.phone && company == o.company && email == o.email && red == o.red;
  }
};

std::vector<Row> Rows(CMainDlg& d) {
  std::vector<Row> rows;
  for (int r = 0; r < RowCount(d); ++r) {
    const cdv::ContactRecord* record = RowRecord(d, r);
    // Columns 0 to 3 are read in the order the struct lists them; a row without a record counts as
    // not red.
    rows.push_back({RowText(d, r, 0), RowText(d, r, 1), RowText(d, r, 2), RowText(d, r, 3),
                    record != nullptr && record->deleted != 0});
  }
  return rows;
}

// The results page with its list filled.
bool ResultsListed(CMainDlg& d) { return InResults(d) && Visible(d.Probe().list->m_hWnd); }

// What the results page shows: its rows and the Contacts item's label.
struct Shown {
  std::vector<Row> rows;
  std::wstring label;
  bool operator==(const Shown& o) const { return rows == o.rows && label == o.label; }
};

// The label is the Contacts tree item's text, which carries the row count.
Shown ShownIn(CMainDlg& d) { return {Rows(d), TreeText(d, d.Probe().contactsItem)}; }

bool DeepShown(CMainDlg& d) { return d.Probe().deep->Active(); }
bool DeepButton(CMainDlg& d) { return Visible(Item(d, CDV_ID_DEEP_SCAN)); }

// Card text as "label|value" lines.
std::vector<std::wstring> CardLines(CMainDlg& d) {
  // Empty when no card is shown; each char16_t is copied to a 16-bit wchar_t unchanged.
  std::vector<std::wstring> lines;
  if (d.Probe().contactCard == nullptr) return lines;
  for (const cdv::ContactInfoLine& line : d.Probe().contactCard->Lines()) {
    lines.push_back(std::wstring(line.label.begin(), line.label.end()) + L"|" +
                    std::wstring(line.value.begin(), line.value.end()));
  }
  return lines;
}

std::wstring CardName(CMainDlg& d) {
  const auto* card = d.Probe().contactCard;
  return card ? std::wstring(card->Name().begin(), card->Name().end()) : std::wstring();
}

// A click on a row's name, away from its check box: selects it and shows it on the card.
void ClickRowName(CMainDlg& d, int row) {
  CListViewCheck1* list = d.Probe().list;
  // The row is scrolled into view first, since the bounds of a row scrolled off would put the
  // click outside the list.
  list->SendMessage(LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
  RECT bounds{};
  list->GetItemRect(row, &bounds, LVIR_BOUNDS);
  // 100 pixels right of the row's left edge, level with its middle.
  ClickAt(list->m_hWnd, bounds.left + 100, (bounds.top + bounds.bottom) / 2);
}

// The first row with this name and deletion state; -1 when none exists or the row has no record.
int RowNamed(CMainDlg& d, const std::wstring& name, bool red) {
  for (int r = 0; r < RowCount(d); ++r) {
    const cdv::ContactRecord* record = RowRecord(d, r);
    if (RowText(d, r, 0) == name && record != nullptr && (record->deleted != 0) == red) return r;
  }
  return -1;
}

// A copy with only SYNCHRONIZE access lets the test wait on the worker after the window has closed
// its own handle; the caller closes it, and it stays null if duplication fails.
HANDLE WorkerHandle(CMainDlg& d) {
  HANDLE copy = nullptr;
  ::DuplicateHandle(::GetCurrentProcess(), d.Probe().worker, ::GetCurrentProcess(), &copy, SYNCHRONIZE, FALSE, 0);
  return copy;
}

// Progress reports a worker sends: at the `pauseAt`th, Pause is pressed (on
// the window's thread, while the worker waits for the report's answer), and
// what the window shows then is noted; at the `closeAt`th, a close is posted.
struct ScanWatch {
  CMainDlg* dlg = nullptr;
  int reports = 0;
  int pauseAt = 0;
  int closeAt = 0;
  bool scanningView = false;
  // Captured once, at the first report, and kept across re-arming since it is only set while null.
  HANDLE worker = nullptr;  // the worker that sent the first report

  // Runs on the window's thread as the progress bar's subclass procedure.
  static LRESULT CALLBACK Hook(HWND h, UINT msg, WPARAM w, LPARAM l, UINT_PTR, DWORD_PTR data) {
    auto* self = reinterpret_cast<ScanWatch*>(data);
    // InSendMessage is true only for a message sent from another thread, so the worker's progress
    // reports are counted and position changes the window makes itself are not.
    if (msg == PBM_SETPOS && InSendMessage()) {
      CMainDlg& d = *self->dlg;
      if (++self->reports == 1) {
        if (self->worker == nullptr) self->worker = WorkerHandle(d);
        // A snapshot of the scanning view at the first report only: progress, Pause and Stop
        // shown, Deep Scan, Recover and Back hidden, the animation running.
        self->scanningView = Visible(d.Probe().progress) && Visible(Item(d, CDV_ID_PAUSE)) &&
                             Visible(Item(d, CDV_ID_STOP)) && !DeepButton(d) && !Visible(Item(d, CDV_ID_RECOVER)) &&
                             !Visible(Item(d, CDV_ID_BACK)) && d.Probe().animation->IsRunning();
      }
      // Reports are counted from 1, so a pauseAt or closeAt of 0 never fires; Pause is sent, so
      // the window handles it before the worker's report returns.
      if (self->reports == self->pauseAt) ::SendMessageW(d.m_hWnd, WM_COMMAND, MAKEWPARAM(CDV_ID_PAUSE, BN_CLICKED), 0);
      // Posted, so the window's message loop handles the close after this report is answered.
      if (self->reports == self->closeAt) ::PostMessageW(d.m_hWnd, WM_CLOSE, 0, 0);
    }
    // The report still reaches the progress bar's own procedure, so the bar keeps updating.
    return ::DefSubclassProc(h, msg, w, l);
  }
  // Resets the count so each arming sees its own first report; subclass id 3 ties Arm and Disarm
  // to the same hook.
  void Arm(CMainDlg& d, int pause, int close = 0) {
    dlg = &d;
    reports = 0;
    pauseAt = pause;
    closeAt = close;
    ::SetWindowSubclass(d.Probe().progress, &ScanWatch::Hook, 3, reinterpret_cast<DWORD_PTR>(this));
  }
  void Disarm(CMainDlg& d) { ::RemoveWindowSubclass(d.Probe().progress, &ScanWatch::Hook, 3); }
};

// ---------------------------------------------------------------- the files

// contacts.txt's lines: UTF-16 after FF FE, CR LF ends.
std::vector<std::wstring> TextFileLines(const std::wstring& path) {
  // Needs the FF FE mark, else returns nothing; bytes are read as little-endian pairs, a trailing
  // odd byte is dropped, and text after the last CR LF is not returned.
  const std::string bytes = ReadFileBytes(path);
  std::vector<std::wstring> lines;
  if (bytes.size() < 2 || bytes.compare(0, 2, "\xFF\xFE") != 0) return lines;
  std::wstring text;
  for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
    // The low byte comes first: bytes 41 00 give L'A'.
    text +=
        static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8));
  }
  size_t at = 0;
  for (size_t end; (end = text.find(L"\r\n", at)) != std::wstring::npos; at = end + 2)
    lines.push_back(text.substr(at, end - at));
  return lines;
}

struct VCard {
  std::wstring fn;
  std::vector<std::wstring> tels;
};

// contacts.vcf's cards: lines unfolded, FN and TEL values unescaped.
std::vector<VCard> ReadVCards(const std::wstring& path) {
  std::string text = ReadFileBytes(path);
  std::string unfolded;
  for (size_t i = 0; i < text.size(); ++i) {
    // A CR LF followed by a space is a folded line; the jump plus the loop's increment drops all
    // three characters and joins the halves.
    if (text.compare(i, 3, "\r\n ") == 0) {
      i += 2;
      continue;
    }
    unfolded += text[i];
  }
  auto unescape = [](const std::string& v) {
    std::string out;
    for (size_t i = 0; i < v.size(); ++i) {
      // A backslash is dropped and the next character kept as is, so "\," gives "," and "\n" gives
      // "n"; a lone trailing backslash stays.
      if (v[i] == '\\' && i + 1 < v.size()) ++i;
      out += v[i];
    }
    return cdv::win::WideFromUtf8(out);
  };
  std::vector<VCard> cards;
  std::istringstream lines(unfolded);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The key is everything before the first colon, parameters included, which is why TEL is also
    // matched as a "TEL;" prefix.
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    const std::string key = line.substr(0, colon);
    const std::string value = line.substr(colon + 1);
    if (key == "BEGIN" && value == "VCARD") cards.emplace_back();
    // Lines before the first BEGIN:VCARD are ignored; END is not tracked, so later lines go to the
    // last card begun.
    if (cards.empty()) continue;
    if (key == "FN") cards.back().fn = unescape(value);
    if (key == "TEL" || key.rfind("TEL;", 0) == 0) cards.back().tels.push_back(unescape(value));
  }
  return cards;
}

// Takes the first entry the search pattern finds in the picked folder; empty when there is none.
std::wstring RecoverFolderIn(const std::wstring& picked) {
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW((picked + L"\\Cardivane*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return std::wstring();
  FindClose(search);
  return picked + L"\\" + found.cFileName;
}

std::wstring PhoneLabel(int type) {
  // An unknown type (-1) is looked up as type 0.
  const char16_t* label = cdv::PhoneTypeLabel(type < 0 ? 0 : type);
  return std::wstring(label, label + std::char_traits<char16_t>::length(label));
}

std::wstring LocalTimeText(long long ms) {
  // Milliseconds are truncated to whole seconds before conversion.
  const __time64_t seconds = ms / 1000;
  const std::tm* local = _localtime64(&seconds);
  wchar_t text[32] = L"";
  // Date and time on two lines, in local time; the text stays empty if the conversion fails.
  if (local != nullptr) wcsftime(text, 32, L"%Y-%m-%d\n%H:%M:%S", local);
  return text;
}

class DeepScanTest : public ::testing::Test {
 protected:
  // Each test gets a fresh program folder whose relay pulls the "deep" generated database.
  void SetUp() override {
    SetImageFolder(TestProgramFolder() + L"image\\");
    database = TestDatabase(L"deep");
    truth = ReadDeepTruth(database);
    program.SetPullSource(database);
  }
  std::wstring database;
  std::vector<TruthContact> truth;
  ProgramFolder program;
};

// ---------------------------------------------------------------- the tests

TEST_F(DeepScanTest, RowsCardTicksSortAndRecoverAgainstTheTruth) {
  // At least five deleted contacts must be findable, or the checks below prove little.
  ASSERT_GE(std::count_if(truth.begin(), truth.end(), [](const TruthContact& c) { return c.Counted(); }), 5);
  const std::wstring out = program.OutputFolder();
  CreateDirectoryW(out.c_str(), nullptr);
  MainWindowSettings settings = QuickSettings(program.Folder());
  settings.pickFolder = [&](HWND) { return std::optional<std::wstring>(out); };
  CMainDlg dlg(settings);

  bool shownWithWorker = false;
  // Flags Deep Scan being shown while a worker exists or away from page 2; checked at every poll
  // of the waits it is placed in.
  auto notBusy = [&](CMainDlg& d) {
    if (DeepButton(d) && d.Probe().worker != nullptr) shownWithWorker = true;
    if (DeepButton(d) && d.Probe().page != 2) shownWithWorker = true;
  };
  ScanWatch watch;
  Shown specified, deep;
  std::wstring finished;
  const std::wstring copy = WorkingCopyFor(program.Folder());
  std::string copyBefore, logBefore;
  bool evidenceKept = false;
  std::wstring rebuiltName, rebuiltCardName, earlierName;
  std::vector<std::wstring> rebuiltCard, earlierCard;
  bool sortKeptRecords = true, tickAllReachedRebuilt = false, rowTickReachedRecord = false;

  const RunResult run = RunMainWindow(
      dlg,
      {
          WaitFor("results",
                  [&](CMainDlg& d) {
                    notBusy(d);
                    return ResultsListed(d);
                  }),
          Do("note the specified results",
             [&](CMainDlg& d) {
               specified = ShownIn(d);
               copyBefore = ReadFileBytes(copy);
               logBefore = ReadFileBytes(copy + L"-wal");
               // Pause index 0 only counts reports and snapshots the view; the snapshot kept is
               // the one retaken when the hook is re-armed for Recover.
               watch.Arm(d, 0);
             }),
          ClickStep("deep scan", CDV_ID_DEEP_SCAN),
          WaitFor(
              "rebuilt rows",
              [&](CMainDlg& d) {
                notBusy(d);
                return DeepShown(d) && InResults(d) && DeepButton(d);
              },
              120000),
          Do("note them",
             [&](CMainDlg& d) {
               watch.Disarm(d);
               deep = ShownIn(d);
               // Both pulled files must have existed before the scan and be byte for byte
               // unchanged after it.
               evidenceKept = !copyBefore.empty() && !logBefore.empty() && ReadFileBytes(copy) == copyBefore &&
                              ReadFileBytes(copy + L"-wal") == logBefore;
             }),
          // The card of a rebuilt contact with the most numbers.
          Do("click a rebuilt row",
             [&](CMainDlg& d) {
               // Picks the findable deleted contact with the most surviving numbers that has a red
               // row; the strict comparison keeps the earlier one on a tie.
               int best = -1;
               size_t most = 0;
               for (const TruthContact& c : truth) {
                 const int r = c.Counted() ? RowNamed(d, c.name, true) : -1;
                 if (r >= 0 && c.survivingDigits.size() > most) {
                   best = r;
                   most = c.survivingDigits.size();
                   rebuiltName = c.name;
                 }
               }
               if (best >= 0) ClickRowName(d, best);
             }),
          WaitFor("its card",
                  [&](CMainDlg& d) {
                    rebuiltCardName = CardName(d);
                    rebuiltCard = CardLines(d);
                    // An empty name means no rebuilt row was found, so this wait cannot succeed.
                    return !rebuiltName.empty() && rebuiltCardName == rebuiltName;
                  }),
          // The card of a live contact with an earlier number.
          Do("click a live row with earlier values",
             [&](CMainDlg& d) {
               for (const TruthContact& c : truth) {
                 // The first entry for a live contact's earlier values that has a row drawn as
                 // live.
                 const int r = c.deleted ? -1 : RowNamed(d, c.name, false);
                 if (r < 0) continue;
                 earlierName = c.name;
                 ClickRowName(d, r);
                 return;
               }
             }),
          WaitFor("its card",
                  [&](CMainDlg& d) {
                    earlierCard = CardLines(d);
                    return !earlierName.empty() && CardName(d) == earlierName;
                  }),
          // Sorting keeps each row's record with its text.
          Do("sort by name", [&](CMainDlg& d) { d.Probe().list->SortByColumn(0); }),
          Do("rows keep their records",
             [&](CMainDlg& d) {
               for (int r = 0; r < RowCount(d); ++r) {
                 const cdv::ContactRecord* record = RowRecord(d, r);
                 // Only rows backed by a rebuilt contact have one; the others are skipped.
                 const cdv::deep::RebuiltContact* rebuilt = d.Probe().deep->ContactOf(record);
                 if (rebuilt != nullptr && cdv::win::WideFromUtf8(rebuilt->name) != RowText(d, r, 0))
                   sortKeptRecords = false;
               }
             }),
          // Tick-all in the tree reaches the rebuilt records; a row's box its own.
          Do("untick Contacts in the tree",
             [&](CMainDlg& d) {
               d.Probe().tree->SelectItem(d.Probe().contactsItem);
               // Space toggles the selected tree item's tick, which reaches every row under it.
               PostKey(d.Probe().tree->m_hWnd, VK_SPACE);
             }),
          WaitFor("every row unticked",
                  [&](CMainDlg& d) {
                    for (int r = 0; r < RowCount(d); ++r) {
                      // Both the row's box and its record must agree, so the tree's tick reached
                      // the records and not only the drawing.
                      if (RowState(d, r) != kUnticked || RowRecord(d, r)->ticked != 0) return false;
                    }
                    return true;
                  }),
          Do("tick it again", [&](CMainDlg& d) { PostKey(d.Probe().tree->m_hWnd, VK_SPACE); }),
          WaitFor("every row ticked",
                  [&](CMainDlg& d) {
                    for (int r = 0; r < RowCount(d); ++r) {
                      if (RowState(d, r) != kTicked || RowRecord(d, r)->ticked == 0) return false;
                    }
                    tickAllReachedRebuilt = true;
                    return TreeState(d, d.Probe().contactsItem) == kTicked;
                  }),
          Do("untick the first rebuilt row", [&](CMainDlg& d) { ClickRowCheck(d, RowNamed(d, rebuiltName, true)); }),
          WaitFor("its record unticked",
                  [&](CMainDlg& d) {
                    const int r = RowNamed(d, rebuiltName, true);
                    rowTickReachedRecord =
                        RowRecord(d, r)->ticked == 0 && TreeState(d, d.Probe().contactsItem) == kUnticked;
                    return RowState(d, r) == kUnticked;
                  }),
          Do("and tick it again", [&](CMainDlg& d) { ClickRowCheck(d, RowNamed(d, rebuiltName, true)); }),
          WaitFor("all ticked", [&](CMainDlg& d) { return TreeState(d, d.Probe().contactsItem) == kTicked; }),
          Do("watch the recover", [&](CMainDlg& d) { watch.Arm(d, 0); }),
          ClickStep("recover", CDV_ID_RECOVER),
          AnswerBox("finished", 1011, &finished),
          Do("exit",
             [&](CMainDlg& d) {
               watch.Disarm(d);
               d.CloseWindow(0);
             }),
      });
  ASSERT_EQ(run.failedStep, "");
  EXPECT_FALSE(shownWithWorker) << "Deep Scan shows only in the results with no worker";
  EXPECT_TRUE(evidenceKept) << "the scan read the pulled database and its log, and changed neither";
  EXPECT_TRUE(watch.scanningView) << "progress, pause, stop and the animation while the recover runs; no Deep Scan";

  // The rows: the live ones as before, the carved ones replaced by one red
  // row per rebuilt contact, first.
  std::vector<Row> live;
  for (const Row& r : specified.rows) {
    if (!r.red) live.push_back(r);
  }
  const std::vector<Row>& deepRows = deep.rows;
  size_t red = 0;
  while (red < deepRows.size() && deepRows[red].red) ++red;
  ASSERT_EQ(deepRows.size(), red + live.size());
  EXPECT_TRUE(std::equal(live.begin(), live.end(), deepRows.begin() + red)) << "the live rows stay as they were";
  // For example, 10 specified rows with 3 red and 5 rebuilt red rows give 7 live rows and the
  // label "Contacts (12)".
  EXPECT_EQ(deep.label, L"Contacts (" + std::to_wstring(live.size() + red) + L")");
  EXPECT_NE(deep.label, specified.label);

  // No red row mixes two contacts: its name is a deleted contact's, and its
  // number, company and address are that contact's.
  for (size_t i = 0; i < red; ++i) {
    const Row& row = deepRows[i];
    const auto owners = Named(truth, row.name, true);
    if (row.name.empty()) continue;  // a contact whose name did not survive: nothing to mix up
    ASSERT_FALSE(owners.empty()) << "row " << i << " names no deleted contact";
    bool own = false;
    for (const TruthContact* c : owners) {
      // A row is owned when one deleted contact of that name matches every non-empty column.
      own =
          own || ((row.phone.empty() || c->HasNumber(row.phone)) &&
                  (row.company.empty() || row.company == c->company) && (row.email.empty() || c->HasValue(row.email)));
    }
    EXPECT_TRUE(own) << "row " << i << " mixes values of two contacts";
  }
  // Every deleted contact whose name and a number survive has its row.
  for (const TruthContact& c : truth) {
    if (!c.Counted()) continue;
    bool found = false;
    // The row must carry the contact's name and a number of that contact.
    for (size_t i = 0; i < red; ++i) found = found || (deepRows[i].name == c.name && c.HasNumber(deepRows[i].phone));
    EXPECT_TRUE(found) << "no row for deleted contact " << c.rawContactId;
  }

  // The rebuilt contact's card: every surviving number with its label, the
  // deletion time and where it was found.
  const auto cardOwner = Named(truth, rebuiltName, true);
  // Exactly one deleted contact of that name, so the card's owner is certain.
  ASSERT_EQ(cardOwner.size(), 1u);
  for (size_t n = 0; n < cardOwner[0]->numbers.size(); ++n) {
    const std::wstring& number = cardOwner[0]->numbers[n];
    // Numbers that did not survive need not appear on the card.
    if (cardOwner[0]->survivingDigits.count(Digits(number)) == 0) continue;
    const bool shown = std::any_of(rebuiltCard.begin(), rebuiltCard.end(), [&](const std::wstring& line) {
      // Compares digits after the first '|', so the card's number formatting does not matter.
      return line.find(L'|') != std::wstring::npos && Digits(line.substr(line.find(L'|') + 1)) == Digits(number);
    });
    EXPECT_TRUE(shown) << "number " << n << " of the card";
  }
  ASSERT_GE(rebuiltCard.size(), 2u);
  if (cardOwner[0]->deletedAtMs >= 0) {
    EXPECT_NE(
        std::find(rebuiltCard.begin(), rebuiltCard.end(), L"Deleted:|" + LocalTimeText(cardOwner[0]->deletedAtMs)),
        rebuiltCard.end());
  }
  EXPECT_EQ(rebuiltCard.back().rfind(L"Found in:|", 0), 0u);
  EXPECT_NE(rebuiltCard.back().find(L"the write-ahead log"), std::wstring::npos) << "its deletes are in the log";

  // The live contact's card: its own lines, then its earlier number, marked.
  const auto earlierOwner = Named(truth, earlierName, false);
  ASSERT_FALSE(earlierOwner.empty()) << "the phone has a live contact with an earlier number";
  // The first entry found for that live name, and its first number, marked as earlier.
  const std::wstring wantedEarlier = L"Earlier:|" + earlierOwner[0]->numbers[0];
  EXPECT_TRUE(std::any_of(earlierCard.begin(), earlierCard.end(), [&](const std::wstring& line) {
    return line.rfind(wantedEarlier, 0) == 0;
  })) << "the earlier number on the live card";

  EXPECT_TRUE(sortKeptRecords);
  EXPECT_TRUE(tickAllReachedRebuilt);
  EXPECT_TRUE(rowTickReachedRecord);

  // Recover: every record ticked, so the folder takes the label unchanged.
  EXPECT_EQ(finished.rfind(L"Recovering finished, ", 0), 0u);
  EXPECT_NE(finished.find(L"contacts.txt and contacts.vcf"), std::wstring::npos) << "the message names both files";
  // The recovered folder is named after the Contacts item's label.
  const std::wstring folder = RecoverFolderIn(out) + L"\\" + deep.label;
  const std::vector<std::wstring> txt = TextFileLines(folder + L"\\contacts.txt");
  ASSERT_FALSE(txt.empty());
  EXPECT_EQ(txt.front(), L"Contacts:");
  // The 66-dash line separates the live section from the deleted one.
  const auto dashes = std::find(txt.begin(), txt.end(), std::wstring(66, L'-'));
  ASSERT_NE(dashes, txt.end());
  ASSERT_NE(dashes + 1, txt.end());
  EXPECT_EQ(*(dashes + 1), L"Deleted:");
  // Each deleted line, "name(label) : value", holds one contact's value with
  // its label, in the live lines' format.
  std::set<std::wstring> namesInFile;
  // Each line after "Deleted:" is parsed as name, label in parentheses, and value after " : ".
  for (auto it = dashes + 2; it != txt.end(); ++it) {
    const size_t open = it->find(L'(');
    const size_t sep = it->find(L") : ");
    ASSERT_TRUE(open != std::wstring::npos && sep != std::wstring::npos && open < sep) << "line " << (it - txt.begin());
    const std::wstring name = it->substr(0, open), label = it->substr(open + 1, sep - open - 1),
                       value = it->substr(sep + 4);
    namesInFile.insert(name);
    // Unnamed contacts are written with a "No Name" prefix and have no truth name to match.
    if (name.rfind(L"No Name", 0) == 0) continue;  // a contact whose name did not survive
    bool own = false;
    for (const TruthContact& c : truth) {
      if (c.name != name) continue;
      for (size_t n = 0; n < c.numbers.size(); ++n) {
        own = own || (Digits(c.numbers[n]) == Digits(value) &&
                      (c.numberTypes[n] == 0 || label == PhoneLabel(c.numberTypes[n])));
      }
      own = own || (label == L"Company" && value == c.company) ||
            std::find(c.emails.begin(), c.emails.end(), value) != c.emails.end();
    }
    EXPECT_TRUE(own) << "deleted section line " << (it - txt.begin()) << " is no contact's value";
  }
  for (const TruthContact& c : truth) {
    if (c.Counted()) {
      EXPECT_EQ(namesInFile.count(c.name), 1u) << "contact " << c.rawContactId << " in contacts.txt";
    }
  }
  // A live contact's surviving earlier numbers also get lines in the deleted section.
  for (const TruthContact& c : truth) {
    if (!c.deleted && !c.survivingDigits.empty()) {
      EXPECT_EQ(namesInFile.count(c.name), 1u) << "earlier values of " << c.rawContactId;
    }
  }

  // contacts.vcf: every live contact and every rebuilt deleted one, each
  // deleted card's numbers its own.
  const std::vector<VCard> cards = ReadVCards(folder + L"\\contacts.vcf");
  // One card per live row and one per red row.
  EXPECT_EQ(cards.size(), live.size() + red);
  const std::set<std::wstring> liveNames = LiveNames(database);
  size_t liveCards = 0;
  for (const VCard& card : cards) {
    liveCards += liveNames.count(card.fn);
    // A live contact may have the name of a deleted one; its card is its own.
    const auto owners = Named(truth, card.fn, true);
    // A card named like a live contact is skipped, as it may be that live contact's own card.
    if (owners.empty() || liveNames.count(card.fn) != 0) continue;
    for (const std::wstring& tel : card.tels) {
      bool own = false;
      for (const TruthContact* c : owners) own = own || c->HasNumber(tel);
      EXPECT_TRUE(own) << "a number on the card of a deleted contact is not its own";
    }
  }
  EXPECT_GE(liveCards, live.size()) << "a card per live contact";
  for (const TruthContact& c : truth) {
    if (!c.Counted()) continue;
    EXPECT_TRUE(std::any_of(cards.begin(), cards.end(),
                            [&](const VCard& card) {
                              return card.fn == c.name &&
                                     std::any_of(card.tels.begin(), card.tels.end(),
                                                 [&](const std::wstring& t) { return c.HasNumber(t); });
                            }))
        << "contact " << c.rawContactId << " in contacts.vcf";
  }
}

TEST_F(DeepScanTest, PauseContinueAndStop) {
  CMainDlg dlg(QuickSettings(program.Folder()));
  ScanWatch watch;
  Shown specified;
  bool paused = false, stoppedKeptRows = false, continued = false, scanningView = false;
  const RunResult run = RunMainWindow(
      dlg, {
               WaitFor("results", ResultsListed),
               Do("note the specified results",
                  [&](CMainDlg& d) {
                    specified = ShownIn(d);
                    // Pause index 1 presses Pause during the first report, before the worker can
                    // send a second.
                    watch.Arm(d, 1);
                  }),
               ClickStep("deep scan", CDV_ID_DEEP_SCAN),
               WaitFor("paused at its first report",
                       [&](CMainDlg& d) { return watch.reports >= 1 && Visible(Item(d, CDV_ID_CONTINUE)); }),
               Pause(300),
               Do("still paused",
                  [&](CMainDlg& d) {
                    scanningView = watch.scanningView;
                    // Still at one report, worker alive, Continue shown and the animation stopped:
                    // the scan is held.
                    paused = d.Probe().worker != nullptr && watch.reports == 1 && !Visible(Item(d, CDV_ID_PAUSE)) &&
                             Visible(Item(d, CDV_ID_STOP)) && !d.Probe().animation->IsRunning() && !DeepShown(d);
                  }),
               ClickStep("stop", CDV_ID_STOP),
               WaitFor("results again", [](CMainDlg& d) { return InResults(d) && DeepButton(d); }),
               Do("the specified results stayed",
                  [&](CMainDlg& d) {
                    stoppedKeptRows = !DeepShown(d) && ShownIn(d) == specified && Visible(Item(d, CDV_ID_BACK));
                    watch.Disarm(d);
                    // Re-armed so the count restarts at 1 for the second scan.
                    watch.Arm(d, 1);
                  }),
               ClickStep("deep scan again", CDV_ID_DEEP_SCAN),
               WaitFor("paused", [&](CMainDlg& d) { return watch.reports >= 1 && Visible(Item(d, CDV_ID_CONTINUE)); }),
               ClickStep("continue", CDV_ID_CONTINUE),
               WaitFor(
                   "the scan's end", [](CMainDlg& d) { return InResults(d) && DeepShown(d); }, 120000),
               Do("rebuilt rows shown",
                  [&](CMainDlg& d) {
                    watch.Disarm(d);
                    // The rebuilt rows differ from the specified ones.
                    continued = RowCount(d) > 0 && !(ShownIn(d) == specified) && !Visible(Item(d, CDV_ID_CONTINUE));
                    d.CloseWindow(0);
                  }),
           });
  EXPECT_EQ(run.failedStep, "");
  EXPECT_TRUE(scanningView)
      << "progress, pause, stop and the animation while the scan runs; no Deep Scan, Back or Recover";
  EXPECT_TRUE(paused) << "Pause holds the scan: Continue and Stop shown, the animation still";
  EXPECT_TRUE(stoppedKeptRows) << "Stop keeps the specified rows and label";
  EXPECT_TRUE(continued) << "Continue lets the scan end with its rows";
}

TEST_F(DeepScanTest, BackDropsTheDeepResultsAndTheNextScanStartsFromTheSpecifiedOnes) {
  CMainDlg dlg(QuickSettings(program.Folder()));
  Shown specified, again;
  bool deepDropped = false;
  const RunResult run =
      RunMainWindow(dlg, {
                             WaitFor("results", ResultsListed),
                             Do("note the specified results", [&](CMainDlg& d) { specified = ShownIn(d); }),
                             ClickStep("deep scan", CDV_ID_DEEP_SCAN),
                             WaitFor(
                                 "rebuilt rows", [](CMainDlg& d) { return InResults(d) && DeepShown(d); }, 120000),
                             ClickStep("back", CDV_ID_BACK),
                             AnswerBox("yes", 1012),
                             WaitFor("device page",
                                     [&](CMainDlg& d) {
                                       // On the device page neither the deep results nor the
                                       // button may show.
                                       deepDropped = !DeepShown(d) && !DeepButton(d);
                                       return d.Probe().page == 1;
                                     }),
                             WaitFor("results of the new scan", ResultsListed, 60000),
                             Do("note them",
                                [&](CMainDlg& d) {
                                  again = ShownIn(d);
                                  // After the new scan's results the button returns and the deep
                                  // results do not.
                                  deepDropped = deepDropped && !DeepShown(d) && DeepButton(d);
                                  d.CloseWindow(0);
                                }),
                         });
  EXPECT_EQ(run.failedStep, "");
  EXPECT_TRUE(deepDropped);
  EXPECT_TRUE(again == specified) << "the specified rows, carved ones included, and label after Back";
}

// A log that arrives damaged: the scan reads what it can and leaves the
// pulled files as they were. A copy gone before the scan: a message, and the
// specified results stay.
TEST_F(DeepScanTest, ADamagedLogOrAMissingCopy) {
  // Each case gets its own program folder, so deleting the copy does not touch the other case.
  for (const bool damaged : {true, false}) {
    SCOPED_TRACE(damaged ? "damaged log" : "missing copy");
    ProgramFolder phone;
    phone.SetPullSource(database);
    if (damaged) phone.SetCompanionPull(L"damaged");
    const std::wstring copy = WorkingCopyFor(phone.Folder());
    CMainDlg dlg(QuickSettings(phone.Folder()));
    Shown specified, after;
    std::string copyBefore, logBefore;
    std::wstring message;
    bool deepShown = false, unchanged = false;
    std::vector<Step> steps = {
        WaitFor("results", ResultsListed),
        Do("note the results and the pulled files",
           [&](CMainDlg& d) {
             specified = ShownIn(d);
             copyBefore = ReadFileBytes(copy);
             logBefore = ReadFileBytes(copy + L"-wal");
             // Only for the missing case are both pulled files deleted, after they were read.
             if (!damaged) {
               ::DeleteFileW(copy.c_str());
               ::DeleteFileW((copy + L"-wal").c_str());
             }
           }),
        ClickStep("deep scan", CDV_ID_DEEP_SCAN),
    };
    // Only the missing copy produces a message box; the damaged log does not.
    if (!damaged) steps.push_back(AnswerBox("the scan's failure", 1011, &message));
    steps.push_back(WaitFor(
        "results after the scan", [](CMainDlg& d) { return InResults(d) && DeepButton(d); }, 120000));
    steps.push_back(Do("note them", [&](CMainDlg& d) {
      after = ShownIn(d);
      deepShown = DeepShown(d);
      unchanged = ReadFileBytes(copy) == copyBefore && ReadFileBytes(copy + L"-wal") == logBefore;
      d.CloseWindow(0);
    }));
    const RunResult run = RunMainWindow(dlg, steps);
    EXPECT_EQ(run.failedStep, "");
    if (damaged) {
      EXPECT_TRUE(deepShown);
      EXPECT_FALSE(copyBefore.empty());
      EXPECT_FALSE(logBefore.empty()) << "the damaged log was pulled";
      EXPECT_TRUE(unchanged) << "the pulled database and log keep their bytes";
    } else {
      EXPECT_FALSE(deepShown);
      EXPECT_TRUE(after == specified) << "the specified results stay";
      EXPECT_EQ(message, L"Deep Scan could not read the copy of the phone's database. The results are unchanged.");
    }
  }
}

// Paused, and running: either way the worker has ended when the window has,
// and the records it read are released only after it.
TEST_F(DeepScanTest, ClosingDuringTheScanEndsTheWorkerFirst) {
  for (const bool paused : {true, false}) {
    CMainDlg dlg(QuickSettings(program.Folder()));
    ScanWatch watch;
    std::vector<Step> steps = {
        WaitFor("results", InResults),
        Do("arm",
           [&](CMainDlg& d) {
             if (paused) {
               // Paused: Pause is pressed at the first report, and the close is posted once
               // Continue shows.
               watch.Arm(d, 1);
             } else {
               // Running: no pause, and a close is posted at the first report.
               watch.Arm(d, 0, 1);
             }
           }),
        ClickStep("deep scan", CDV_ID_DEEP_SCAN),
    };
    if (paused) {
      steps.push_back(WaitFor("paused", [](CMainDlg& d) { return Visible(Item(d, CDV_ID_CONTINUE)); }));
      steps.push_back(Do("close", [](CMainDlg& d) { ::PostMessageW(d.m_hWnd, WM_CLOSE, 0, 0); }));
    } else {
      steps.push_back(WaitFor(
          "closed at the first report", [](CMainDlg&) { return false; }, 60000));
    }
    const RunResult run = RunMainWindow(dlg, steps);
    HANDLE worker = watch.worker;
    EXPECT_TRUE(run.failedStep.empty() || run.failedStep.rfind("(window ended", 0) == 0) << run.failedStep;
    EXPECT_EQ(run.code, 0) << (paused ? "paused" : "running");
    ASSERT_NE(worker, nullptr);
    // A zero timeout: the worker must already have ended when the window's run returned.
    EXPECT_EQ(::WaitForSingleObject(worker, 0), WAIT_OBJECT_0) << (paused ? "paused" : "running");
    ::CloseHandle(worker);
    EXPECT_EQ(dlg.Probe().worker, nullptr);
    EXPECT_FALSE(dlg.Probe().deep->Active());
    // The loaded contacts are gone as well, released once the worker had ended.
    EXPECT_EQ(dlg.Probe().loaded->lists.contacts, nullptr) << "released after the worker ended";
  }
}

}  // namespace

}  // namespace cdv
