// Numbers that only phone_lookup still holds: its rows carry the number's
// data _id and raw_contact_id, and the number twice (normalized_number and
// min_match), so a row read right ties the number to its deleted contact.
#include <gtest/gtest.h>

#include <filesystem>

#include "deepscan/deep_scan.h"
#include "deepscan/lookup_numbers.h"
#include "deepscan/rebuild.h"
#include "tests/deepscan/mini_phone.h"
#include "tests/recovery/db_fixture.h"

namespace {

using namespace cdv::deep;
using cdvtest::Lookup;

std::vector<std::string> NumbersOf(const std::vector<RebuiltContact>& contacts, int64_t raw) {
  std::vector<std::string> numbers;
  if (const RebuiltContact* c = cdvtest::Find(contacts, raw))
    for (const RebuiltPhone& p : c->phones) numbers.push_back(p.number);
  return numbers;
}

TEST(LookupNumbers, MinMatchIsTheLastSevenDialableCharactersReversed) {
  EXPECT_EQ(MinMatch("+1 425-555-0101"), "1010555");
  EXPECT_EQ(MinMatch("112"), "211");
  EXPECT_EQ(MinMatch("*#31#"), "#13#*");
}

// Raw contact 7 is deleted; the pieces hold its name and phone_lookup
// records for data row 900, whose number is +14255550101 (min_match 1010555).
TEST(LookupNumbers, ANumberComesBackOnlyWhenItsRecordChecksOut) {
  struct Case {
    const char* what;
    std::vector<LinkPiece> links;
    std::vector<std::string> expected;  // the numbers of raw contact 7
    bool liveOwnerOf900 = false;        // data row 900 is a live row of raw contact 3
    bool contact7Live = false;
    std::vector<IndexValuePiece> entries = {};
  };
  const std::string n = "+14255550101";
  const Case cases[] = {
      {"a row whose min_match is its number's", {Lookup(900, 7, "phone_lookup:gap", n, "1010555")}, {n}},
      {"a row whose min_match is another number's", {Lookup(900, 7, "phone_lookup:gap", n, "2010555")}, {}},
      {"a normalized number with a byte no number has",
       {Lookup(900, 7, "phone_lookup:gap",
               "+1425555\x01"
               "0101",
               "1010555")},
       {}},
      {"an entry of the index on normalized_number alone", {Lookup(900, 7, "phone_lookup_index:gap", n, {})}, {}},
      {"an entry of the index on min_match alone",
       {Lookup(900, 7, "phone_lookup_min_match_index:gap", {}, "1010555")},
       {}},
      {"a min_match entry shorter than seven characters: the whole number",
       {Lookup(900, 7, "phone_lookup_min_match_index:gap", {}, "#321*")},
       {"*123#"}},
      {"a short min_match entry with a character no number has",
       {Lookup(900, 7, "phone_lookup_min_match_index:gap", {}, "21+1")},
       {}},
      {"that entry and an entry of the index on min_match for the same raw contact and row",
       {Lookup(900, 7, "phone_lookup_index:gap", n, {}),
        Lookup(900, 7, "phone_lookup_min_match_index:gap", {}, "1010555")},
       {n}},
      {"a row whose min_match a later cell cut, and a min_match entry for the same raw contact and row",
       {Lookup(900, 7, "phone_lookup:gap", n, "10"), Lookup(900, 7, "phone_lookup_min_match_index:gap", {}, "1010555")},
       {n}},
      {"that entry and a min_match entry naming another raw contact",
       {Lookup(900, 7, "phone_lookup_index:gap", n, {}),
        Lookup(900, 8, "phone_lookup_min_match_index:gap", {}, "1010555")},
       {}},
      {"checked rows tie the data _id to two raw contacts",
       {Lookup(900, 7, "phone_lookup:gap", n, "1010555"), Lookup(900, 8, "phone_lookup:wal", n, "1010555")},
       {}},
      {"the data _id is a live row of another contact", {Lookup(900, 7, "phone_lookup:gap", n, "1010555")}, {}, true},
      {"the raw contact is live: no earlier value in the normalized form",
       {Lookup(900, 7, "phone_lookup:gap", n, "1010555")},
       {},
       false,
       true},
      {"the number as typed is on the contact already",
       {Lookup(900, 7, "phone_lookup:gap", n, "1010555")},
       {"+1 425-555-0101"},
       false,
       false,
       {{900, Mime::kPhone, "+1 425-555-0101", "data_mimetype_data1_index:gap"}}},
  };
  for (const Case& c : cases) {
    Pieces pieces;
    pieces.rawContacts = {{7, std::string("Grace Hopper"), std::nullopt, "raw_contacts:gap"}};
    pieces.links = c.links;
    pieces.indexValues = c.entries;
    LiveState live;
    if (c.liveOwnerOf900) {
      live.contacts[3] = {"Live", {"+1 555 0000"}, {}};
      live.dataOwner.Add(900, 3);
    }
    if (c.contact7Live) {
      live.contacts[7] = {"Grace Hopper", {}, {}};
      live.dataOwner.Add(899, 7);
    }
    const std::vector<RebuiltContact> out = Rebuild(pieces, live);
    EXPECT_EQ(NumbersOf(out, 7), c.expected) << c.what;
    if (!c.expected.empty() && c.entries.empty()) {
      const RebuiltContact* contact = cdvtest::Find(out, 7);
      EXPECT_EQ(contact->name, "Grace Hopper") << c.what;
      EXPECT_FALSE(contact->phones[0].type.has_value()) << c.what;
      EXPECT_TRUE(cdvtest::HasSource(*contact, std::string(c.links[0].source))) << c.what;
    }
  }
}

// A phone written by SQLite, where the data rows of the deleted contacts
// were zeroed (secure delete) and their phone_lookup rows were not: the
// numbers come back from phone_lookup alone, on the right contacts, and a
// row whose min_match does not fit its number gives nothing.
TEST(LookupNumbers, OnlyPhoneLookupRowsSurvive) {
  cdvtest::TempDir dir;
  const std::string db = dir.file("phone/contacts2.db");
  std::filesystem::create_directories(dir.file("phone"));
  cdvtest::MiniPhone phone(db, "PRAGMA secure_delete=OFF; PRAGMA auto_vacuum=NONE;");
  for (int64_t raw = 500; raw < 540; ++raw) phone.add(cdvtest::SampleContact(raw));
  // Raw contact 539's row carries the min_match of another number.
  phone.exec("UPDATE phone_lookup SET min_match='9999999' WHERE raw_contact_id=539");
  phone.exec(
      "PRAGMA secure_delete=ON; DELETE FROM data WHERE raw_contact_id >= 520; PRAGMA secure_delete=OFF;"
      "DELETE FROM phone_lookup WHERE raw_contact_id >= 520; DELETE FROM raw_contacts WHERE _id >= 520;");
  const std::string copy = cdvtest::CopyWithCompanions(db, dir.file("copy"));

  const DeepScanResult result = RunDeepScan(copy);
  ASSERT_EQ(result.status, DeepScanStatus::kOk);
  int back = 0;
  for (const RebuiltContact& c : result.contacts) {
    ASSERT_TRUE(c.rawContactId.has_value());
    ASSERT_GE(*c.rawContactId, 520);
    EXPECT_LT(*c.rawContactId, 539) << "its min_match does not fit its number";
    for (const RebuiltPhone& p : c.phones) {
      // SampleContact's number, +1 206-555-1xxx for raw contact 1xxx - 1000.
      EXPECT_EQ(p.number, "1206555" + std::to_string(1000 + *c.rawContactId));
      ++back;
    }
  }
  EXPECT_EQ(back, 19) << "every row but the one whose min_match does not fit";
}

}  // namespace
