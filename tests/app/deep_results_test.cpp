// The results page after a deep scan, without a window: which rows the list
// gets, what the Contacts label counts, and what Recover writes of the scan.
#include "app/deep_results.h"

#include <gtest/gtest.h>

#include "contacts/carved_records.h"
#include "tests/contacts/record_lists_fixture.h"

namespace {

using cdv::ContactRecord;
using cdv::DeepResults;
using cdv::LoadedContacts;
using cdv::deep::RebuiltContact;
using cdv::deep::RebuiltKind;
using namespace cdv::test;

// Builds a rebuilt contact with the given id and name. Each number becomes a phone of type 2
// labelled "Mobile", and the email, only when given, becomes type 1 "Home Email". Company is set
// only when non-null. The kind keeps RebuiltContact's default, which these tests treat as a
// deleted contact.
RebuiltContact Deleted(std::int64_t id, const char* name, std::vector<const char*> numbers,
                       const char* company = nullptr, const char* email = nullptr) {
  RebuiltContact c;
  c.rawContactId = id;
  c.name = name;
  for (const char* n : numbers) c.phones.push_back({n, 2, "Mobile"});
  if (company) c.company = std::string(company);
  if (email) c.emails.push_back({email, 1, "Home Email"});
  return c;
}

// Reuses Deleted with one number, then marks it kEarlier. Its id therefore names the live contact
// these values belong to, as EarlierOf(10) shows below.
RebuiltContact Earlier(std::int64_t id, const char* name, const char* number) {
  RebuiltContact c = Deleted(id, name, {number});
  c.kind = RebuiltKind::kEarlier;
  return c;
}

// Two live contacts (Ada 10, Bo 11) and two carved lines.
struct Fixture {
  // Raw record lists; they are built first and then copied into loaded.lists.
  RecordLists records;
  // What the page reads: the live lists plus the carved lines appended in the constructor.
  LoadedContacts loaded;
  Fixture() {
    records.WithAndroidMimeTypes();
    // Both live contacts start ticked, so TickedDeepContacts includes the earlier values of each.
    records.Contact(10, "Ada").ticked = 1;
    records.Contact(11, "Bo").ticked = 1;
    // Ada has only a phone and Bo only an email; rows[2].phone and rows[3].email check these
    // values.
    records.Data(10, kPhone, "+1 555 0100", "2");
    records.Data(11, kEmail, "bo@example.org", "1");
    loaded.lists = records.Lists();
    // Carved lines are tab-separated name and number. Once rebuilt contacts are taken, they must
    // produce no rows.
    loaded.carved.Append("Zed\t123");
    loaded.carved.Append("Yan\t456");
  }
};

TEST(DeepResults, RebuiltRowsReplaceTheCarvedRowsAheadOfTheLiveOnes) {
  Fixture f;
  DeepResults deep;
  // Three rebuilt contacts in this order: deleted Cleo, an earlier value of live Ada (10), and a
  // nameless deleted contact 9. Only the two deleted ones become rows, in the order given.
  deep.Take({Deleted(7, "Cleo Marsh", {"+44 20 7946 0000", "+44 20 7946 0001"}, "Acme", "cleo@example.org"),
             Earlier(10, "Ada", "+1 555 0199"), Deleted(9, "", {"0800 111"})},
            true);

  const std::vector<cdv::ListRow> rows = cdv::BuildDeepListRows(f.loaded, deep);
  // 4 = Cleo + contact 9 + live Ada + live Bo. The earlier value of Ada and the carved Zed and Yan
  // add nothing.
  ASSERT_EQ(rows.size(), 4u);  // two rebuilt deleted, two live; no carved, no earlier
  EXPECT_EQ(rows[0].name, u"Cleo Marsh");
  EXPECT_EQ(rows[0].phone, u"+44 20 7946 0000");  // the first number only
  EXPECT_EQ(rows[0].company, u"Acme");
  EXPECT_EQ(rows[0].email, u"cleo@example.org");
  EXPECT_EQ(rows[1].name, u"");
  EXPECT_EQ(rows[1].phone, u"0800 111");
  EXPECT_EQ(rows[2].name, u"Ada");
  EXPECT_EQ(rows[2].phone, u"+1 555 0100");
  EXPECT_EQ(rows[3].email, u"bo@example.org");
  // Row 1 maps back to Contacts()[2], not [1], because Contacts()[1] is Ada's earlier value, which
  // has no row.
  for (int i = 0; i < 2; ++i) {
    ASSERT_NE(rows[i].record, nullptr);
    EXPECT_NE(rows[i].record->deleted, 0) << "row " << i << " is painted as deleted";
    EXPECT_TRUE(rows[i].checked);
    EXPECT_EQ(deep.ContactOf(rows[i].record), &deep.Contacts()[i == 0 ? 0 : 2]);
  }
  // Live and carved records have no rebuilt contact behind them.
  EXPECT_EQ(deep.ContactOf(rows[2].record), nullptr);
  EXPECT_EQ(deep.ContactOf(f.loaded.carved[0]), nullptr);

  // The label counts the four rows: carved lines and earlier values are not counted.
  EXPECT_EQ(cdv::DeepContactsLabel(f.loaded, deep), u"Contacts (4)");
  ASSERT_EQ(deep.EarlierOf(10).size(), 1u);
  EXPECT_EQ(deep.EarlierOf(10)[0]->phones[0].number, "+1 555 0199");
  EXPECT_TRUE(deep.EarlierOf(11).empty());
  // EarlierOf is keyed by raw contact id, and only kEarlier contacts are filed under it.
  EXPECT_TRUE(deep.EarlierOf(7).empty()) << "a deleted contact's values are not earlier values";
}

TEST(DeepResults, RecoverTakesTheTickedRowsAndTheEarlierValuesOfTickedLiveContacts) {
  Fixture f;
  DeepResults deep;
  // Order: deleted Cleo, Ada's earlier value, deleted Dan, Bo's earlier value.
  deep.Take({Deleted(7, "Cleo", {"1"}), Earlier(10, "Ada", "2"), Deleted(8, "Dan", {"3"}), Earlier(11, "Bo", "4")},
            true);
  // Joins the names with "~" after each earlier value, so order and kind are checked in one
  // string.
  const auto names = [](const std::vector<RebuiltContact>& contacts) {
    std::string out;
    for (const RebuiltContact& c : contacts) out += c.name + (c.kind == RebuiltKind::kEarlier ? "~ " : " ");
    return out;
  };
  // All four come through: rebuilt rows start ticked, and both live owners are ticked.
  EXPECT_EQ(names(cdv::TickedDeepContacts(f.loaded, deep)), "Cleo Ada~ Dan Bo~ ");

  // Untick Dan's row and Bo's live record.
  const std::vector<cdv::ListRow> rows = cdv::BuildDeepListRows(f.loaded, deep);
  // rows[1] is Dan, the second deleted row; Cleo is rows[0].
  cdv::SetTicked(*rows[1].record, false);
  // The second record in the live list is Bo. Unticking it drops Bo's earlier value, not just a
  // row.
  cdv::SetTicked(*f.loaded.lists.contacts->next, false);
  EXPECT_FALSE(deep.AllTicked());
  // Dan is gone by his row, and Bo~ is gone by his live record.
  EXPECT_EQ(names(cdv::TickedDeepContacts(f.loaded, deep)), "Cleo Ada~ ");

  // The vCard holds the ticked live contact, then the rebuilt ones.
  const auto vcard = cdv::VCardContactsOf(f.loaded, cdv::TickedDeepContacts(f.loaded, deep));
  // 3 = ticked live Ada, then Cleo, then Ada's earlier value; Bo is unticked, so he is not
  // written.
  ASSERT_EQ(vcard.size(), 3u);
  EXPECT_EQ(vcard[0].name, "Ada");
  EXPECT_EQ(vcard[0].state, cdv::ContactState::kLive);
  EXPECT_EQ(vcard[1].name, "Cleo");
  EXPECT_EQ(vcard[1].state, cdv::ContactState::kDeleted);
  EXPECT_EQ(vcard[2].state, cdv::ContactState::kEarlier);

  // TickAll(true) reticks Dan's row, so AllTicked holds again. Clear then drops the scan entirely.
  deep.TickAll(true);
  EXPECT_TRUE(deep.AllTicked());
  deep.Clear();
  EXPECT_FALSE(deep.Active());
  EXPECT_EQ(deep.RowCount(), 0u);
}

TEST(DeepResults, AScanThatFoundNothingLeavesOnlyTheLiveRows) {
  Fixture f;
  DeepResults deep;
  // An empty scan still makes the results active, so the page is in deep mode with only live rows.
  deep.Take({}, true);
  EXPECT_TRUE(deep.Active());
  const std::vector<cdv::ListRow> rows = cdv::BuildDeepListRows(f.loaded, deep);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].name, u"Ada");
  // The label counts only the two live rows; the carved Zed and Yan are not counted.
  EXPECT_EQ(cdv::DeepContactsLabel(f.loaded, deep), u"Contacts (2)");
}

}  // namespace
