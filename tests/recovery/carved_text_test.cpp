/*
 * Checks the text built from carved rows. Contacts pair the data1 values that share a
 * raw_contact_id, and SMS messages are matched against live data rows to find a name. Every
 * contacts case runs through both BuildContactsText and the reference QuadraticContactsText. A
 * seeded random test compares the two on many row sets, with and without line and byte limits. The
 * limit tests fix that output stops after the last whole line that fits and then ends with
 * kCarvedTextCutNote.
 */
#include "recovery/carved_text.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/recovery/reference_pairing.h"

namespace cdv {
namespace {

using cdvtest::QuadraticContactsText;

// The specified text cut after its first `keep` lines, then the note.
std::string CutAfter(const std::string& text, size_t keep) {
  size_t end = 0;
  // Each pass moves end just past the next CR LF, so keep is the number of whole lines kept before
  // the note.
  for (size_t line = 0; line < keep; ++line) end = text.find("\r\n", end) + 2;
  return text.substr(0, end) + cdv::kCarvedTextCutNote;
}

TEST(ContactsText, Cases) {
  struct Case {
    const char* name;
    std::vector<CarvedContact> rows;
    std::string text;
  } cases[] = {
      {"nothing carved", {}, ""},
      {"a lone name", {{"\x05", "Ann"}}, "Ann\tN/A\r\n"},
      {"a lone number", {{"\x05", "5551234"}}, "N/A\t5551234\r\n"},
      {"name then number", {{"\x05", "Ann"}, {"\x05", "5551234"}}, "Ann\t5551234\r\n"},
      {"number then name", {{"\x05", "5551234"}, {"\x05", "Ann"}}, "Ann\t5551234\r\n"},
      {"name, number, e-mail",
       {{"\x05", "Ann"}, {"\x05", "5551234"}, {"\x05", "ann@example.com"}},
       "Ann\t5551234\r\nAnn\tann@example.com\r\nann@example.com\t5551234\r\n"},
      {"name and e-mail in carving order", {{"\x05", "ann@example.com"}, {"\x05", "Ann"}}, "ann@example.com\tAnn\r\n"},
      {"the same row twice", {{"\x05", "Ann"}, {"\x05", "Ann"}}, "Ann\tN/A\r\nAnn\tN/A\r\n"},
      {"a number with a plus sign is placed as a name",
       {{"\x05", "5551234"}, {"\x05", "+1 555-1234"}},
       "+1 555-1234\t5551234\r\n"},
      {"raw_contact_id 0 and 1 pair with each other", {{"", "Ann"}, {"", "5551234"}}, "Ann\t5551234\r\n"},
      {"different contacts stay apart", {{"\x05", "Ann"}, {"\x06", "5551234"}}, "Ann\tN/A\r\nN/A\t5551234\r\n"},
      {"empty data1 takes no part", {{"\x05", ""}, {"\x05", "Ann"}, {"\x05", ""}}, "Ann\tN/A\r\n"},
      {"invalid UTF-8 gives an empty half", {{"\x05", "\xFF\xFE"}, {"\x05", "5551234"}}, "\t5551234\r\n"},
      {"invalid UTF-8 alone", {{"\x05", "\xC3"}}, "\tN/A\r\n"},
      {"a byte of 0x80 or above is no digit", {{"\x05", "12\xC3\xA9"}}, "12\xC3\xA9\tN/A\r\n"},
      {"used rows still pair again", {{"\x05", "Ann"}, {"\x05", "555"}, {"\x05", "Ann"}}, "Ann\t555\r\nAnn\t555\r\n"},
  };
  // Within one raw_contact_id, every pair of non-empty values becomes a line in carving order,
  // except that a value made only of ASCII digits goes second. A row with no partner gets N/A in
  // the other half. For name, number, e-mail this gives Ann/number, Ann/e-mail, then
  // e-mail/number.
  for (const Case& c : cases) {
    EXPECT_EQ(cdv::BuildContactsText(c.rows), c.text) << c.name;
    EXPECT_EQ(QuadraticContactsText(c.rows), c.text) << c.name;
  }
}

TEST(ContactsText, MatchesThePlainPairingOnRandomRows) {
  // The explicit length keeps the embedded zero byte, so this std::string differs from the empty
  // one.
  const std::vector<std::string> raws = {"", std::string("\x00\x05", 2), "\x05", "\x06", "\x01\x2C", "abc"};
  const std::vector<std::string> values = {"",       "Ann", "5551234",    "ann@example.com",          "\xFF",
                                           "+1 555", "0",   "Zo\xC3\xAB", "\xE5\xBC\xA0\xE4\xBC\x9F", "Ann "};
  // A fixed seed makes every round repeatable, and the round number in each failure message
  // identifies the input.
  std::mt19937 random(20240611);
  for (int round = 0; round < 400; ++round) {
    // Few contacts and few values make long runs of equal rows, which the
    // grouping skips in one step.
    const size_t rawKinds = 1 + random() % raws.size();
    // rawKinds and valueKinds each pick a leading part of their list, from one entry up to the
    // whole list.
    const size_t valueKinds = 1 + random() % values.size();
    // Each round has between 0 and 119 rows.
    std::vector<CarvedContact> rows(random() % 120);
    for (CarvedContact& row : rows) {
      row.rawContactId = raws[random() % rawKinds];
      row.data1 = values[random() % valueKinds];
    }
    const std::string whole = QuadraticContactsText(rows);
    ASSERT_EQ(cdv::BuildContactsText(rows), whole) << "round " << round;

    // With small limits: the plain text's lines as long as they fit.
    const cdv::CarvedTextLimits limits{random() % 60, random() % 1500};
    size_t keep = 0, bytes = 0, end = 0;
    // The expected cut comes from the plain text. Lines are counted while the line limit is not
    // reached and the running byte total, CR LF included, stays within the byte limit. end then
    // lies just past the last kept line.
    for (size_t next; (next = whole.find("\r\n", end)) != std::string::npos; end = next + 2, ++keep) {
      if (keep == limits.lines || bytes + next + 2 - end > limits.bytes) break;
      bytes += next + 2 - end;
    }
    // If every line fit, end equals the text's size and no note is added.
    const std::string expected = end == whole.size() ? whole : CutAfter(whole, keep);
    ASSERT_EQ(cdv::BuildContactsText(rows, limits), expected) << "round " << round;
  }
}

TEST(ContactsText, StopsAtItsLimitsAfterAWholeLine) {
  // Lines in order: "Ann\t555" (9 bytes with CR LF), "Ann\tann@x" (11),
  // "ann@x\t555" (11), then Bob's lone line "Bob\tN/A" (9).
  const std::vector<CarvedContact> rows = {{"\x05", "Ann"}, {"\x05", "555"}, {"\x05", "ann@x"}, {"\x06", "Bob"}};
  const std::string whole = QuadraticContactsText(rows);
  ASSERT_EQ(whole, "Ann\t555\r\nAnn\tann@x\r\nann@x\t555\r\nBob\tN/A\r\n");
  struct Case {
    const char* name;
    cdv::CarvedTextLimits limits;
    std::string text;
  } cases[] = {
      {"every line fits exactly", {4, 40}, whole},
      {"one line too many", {3, 1000}, CutAfter(whole, 3)},
      {"one byte too few", {4, 39}, CutAfter(whole, 3)},
      {"a line that does not fit is left out whole", {100, 28}, CutAfter(whole, 2)},
      {"the cut falls among the pairs: no lone line", {2, 1000}, CutAfter(whole, 2)},
      {"nothing fits", {0, 1000}, cdv::kCarvedTextCutNote},
  };
  // The running byte totals are 9, 20, 31 and 40. A 39-byte limit drops the fourth line, 28 bytes
  // admit only two lines (31 > 28), and a line limit of 0 leaves only the note.
  for (const Case& c : cases) EXPECT_EQ(cdv::BuildContactsText(rows, c.limits), c.text) << c.name;
}

TEST(SmsText, Cases) {
  // Contacts 3 and 4 both hold 555, and contacts 5 and 6 both hold 777, so the first matching row
  // in list order decides. 555 finds Bob. 777 finds contact 5, which has no other row, so it gives
  // N/A although contact 6 has Eve.
  const std::vector<LiveDataPair> live = {
      {"1", "Li Lei"}, {"1", "13800138000"}, {"2", "10086"}, {"3", "Bob"}, {"3", "555"},
      {"4", "555"},    {"5", "777"},         {"6", "777"},   {"6", "Eve"},
  };
  struct Case {
    const char* name;
    std::vector<CarvedSms> messages;
    std::string text;
  } cases[] = {
      {"no message", {}, ""},
      {"+86 is removed before matching", {{"+8613800138000", "", "hello"}}, "Li Lei\t+8613800138000\thello\r\n"},
      {"the name is the contact's first other row", {{"13800138000", "7", "hi"}}, "Li Lei\t13800138000\thi\r\n"},
      {"a contact with no other row has no name", {{"10086", "", "bill"}}, "N/A\t10086\tbill\r\n"},
      {"only the first matching row counts", {{"555", "", "x"}}, "Bob\t555\tx\r\n"},
      {"the first match decides even without a name", {{"777", "", "w"}}, "N/A\t777\tw\r\n"},
      {"no match", {{"999", "", "y"}}, "N/A\t999\ty\r\n"},
      {"empty address and body", {{"", "", ""}}, "N/A\tN/A\tN/A\r\n"},
      {"invalid UTF-8 body is empty", {{"999", "", "\xFF"}}, "N/A\t999\t\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(cdv::BuildSmsText(c.messages, live), c.text) << c.name;
  // With no live rows nothing can match, so the name half is N/A.
  EXPECT_EQ(cdv::BuildSmsText({{"10086", "", "z"}}, {}), "N/A\t10086\tz\r\n");
}

}  // namespace
}  // namespace cdv
