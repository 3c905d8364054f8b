// What the list rows and the contact card show for the loaded records.
#include <gtest/gtest.h>

#include "contacts/card_content.h"
#include "contacts/list_rows.h"
#include "record_lists_fixture.h"

namespace cdv {
namespace {

using test::kEmail;
using test::kName;
using test::kOrganization;
using test::kPhone;

// SetUp registers the mimetype records before each test. Tests add their contact and data records
// first and then call Finish, which copies the fixture's lists into loaded.
class ViewData : public ::testing::Test {
 protected:
  void SetUp() override { records.WithAndroidMimeTypes(); }
  void Finish() { loaded.lists = records.Lists(); }

  test::RecordLists records;
  LoadedContacts loaded;
  std::string carvedText;
};

// Carved rows come first, in append order, and only lines with a tab produce a row, so three
// appends give two rows. Live rows follow with the first non-empty value per column: the empty
// phone is passed over, so 555-1 wins over 555-2. The row under mimetype id 99, which has no
// record, adds nothing. In total that is 2 carved plus 2 live rows.
TEST_F(ViewData, DeletedRowsFirstThenLiveRowsWithFirstValues) {
  ContactRecord& ann = records.Contact(7, "Ann Lee", 40);
  ContactRecord& byPhone = records.Contact(8, "+1 555 0100", 20);
  records.Data(7, kName, "Ann Lee");
  records.Data(7, kPhone, "", "2");  // empty: the next phone row fills the column
  records.Data(7, kPhone, "555-1", "2");
  records.Data(7, kPhone, "555-2", "1");
  records.Data(7, kOrganization, "Acme");
  records.Data(7, kEmail, "ann@acme.example", "2");
  records.Data(7, 99, "no mimetype record");
  records.Data(8, kPhone, "+1 555 0100", "2");
  SetTicked(byPhone, false);
  Finish();
  carvedText = "Bob\t777\r\nno tab\r\nN/A\t888\r\n";
  loaded.carved.Append("Bob\t777");
  loaded.carved.Append("no tab");
  SetTicked(*loaded.carved.Append("N/A\t888"), false);

  // The carved rows are cut from carvedText, which is passed alongside the records.
  const std::vector<ListRow> rows = BuildListRows(loaded, carvedText);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].name, u"Bob");
  EXPECT_EQ(rows[0].phone, u"777");
  EXPECT_TRUE(rows[0].checked);
  EXPECT_EQ(rows[0].record, loaded.carved[0]);
  EXPECT_EQ(rows[1].name, u"N/A");
  EXPECT_FALSE(rows[1].checked);
  EXPECT_EQ(rows[2].name, u"Ann Lee");
  EXPECT_EQ(rows[2].phone, u"555-1");
  EXPECT_EQ(rows[2].company, u"Acme");
  EXPECT_EQ(rows[2].email, u"ann@acme.example");
  EXPECT_FALSE(rows[2].checked);  // the fixture's records start unticked
  EXPECT_EQ(rows[2].record, &ann);
  EXPECT_EQ(rows[3].name, u"+1 555 0100");  // the list ignores the name's source
  EXPECT_EQ(rows[3].record, &byPhone);
}

// With carvedText empty, the appended carved record yields no row, so only the live contact's row
// remains.
TEST_F(ViewData, CarvedRecordsNeedCarvedText) {
  records.Contact(1, "Ann");
  Finish();
  loaded.carved.Append("Bob\t777");  // stale records without text are not shown
  EXPECT_EQ(BuildListRows(loaded, carvedText).size(), 1u);
}

// Organization takes the company and data5 from the first row, while data6 comes from the second
// row because the first left it unset; the second row's data5 "Ignored" is not used. Phones come
// before emails, and rows of contact 8 are excluded. Phone type 12 has no label and stays empty,
// while email type 7 shows "Email" even though EmailTypeLabel(7) is empty.
TEST_F(ViewData, CardOfALiveContact) {
  ContactRecord& ann = records.Contact(7, "Ann Lee", 40);
  records.Data(7, kOrganization, "Acme", nullptr).data5 = records.Keep("Sales");
  DataRecord& second = records.Data(7, kOrganization, "Other Co");
  second.data5 = records.Keep("Ignored");
  second.data6 = records.Keep("Builds things");
  records.Data(7, kPhone, "555-1", "2");
  records.Data(7, kPhone, "555-9", "12");
  records.Data(7, kEmail, "ann@home.example", "1");
  records.Data(7, kEmail, "ann@x.example", "7");
  records.Data(8, kPhone, "not hers", "2");
  Finish();

  const CardContent card = BuildCardContent(ann, loaded.lists.data, loaded.lists.mimeTypes);
  EXPECT_EQ(card.name, u"Ann Lee");
  EXPECT_EQ(card.organization[0], u"Acme");
  EXPECT_EQ(card.organization[1], u"Sales");
  EXPECT_EQ(card.organization[2], u"Builds things");
  ASSERT_EQ(card.lines.size(), 4u);
  EXPECT_EQ(card.lines[0].label, u"Mobile");
  EXPECT_EQ(card.lines[0].value, u"555-1");
  EXPECT_EQ(card.lines[1].label, u"");
  EXPECT_EQ(card.lines[2].label, u"Home Email");
  EXPECT_EQ(card.lines[3].label, u"Email");
}

// The card resolves kPhone through its last record, which is the email mimetype, so type 2 reads
// as "Work Email". The source-20 name becomes "No Name".
TEST_F(ViewData, CardUsesTheLastMimeTypeRecordAndNoNameRule) {
  ContactRecord& c = records.Contact(3, "+1 555", 20);
  records.MimeType(kPhone, kEmailMimeType);  // a second record for id 5: the card takes it
  records.Data(3, kPhone, "x@y.z", "2");
  Finish();
  const CardContent card = BuildCardContent(c, loaded.lists.data, loaded.lists.mimeTypes);
  EXPECT_EQ(card.name, u"No Name");
  ASSERT_EQ(card.lines.size(), 1u);
  EXPECT_EQ(card.lines[0].label, u"Work Email");
}

// For a carved record, the card splits the line at the first tab and labels the number "Mobile:"
// with a colon; later tabs stay in the value. A line without a tab gives an empty name and no
// lines. Null data and mimetype lists are accepted for carved records.
TEST_F(ViewData, CardOfACarvedRecord) {
  Finish();
  const CardContent card = BuildCardContent(*loaded.carved.Append("Bob\t777\t8"), nullptr, nullptr);
  EXPECT_EQ(card.name, u"Bob");
  ASSERT_EQ(card.lines.size(), 1u);
  EXPECT_EQ(card.lines[0].label, u"Mobile:");
  EXPECT_EQ(card.lines[0].value, u"777\t8");

  const CardContent empty = BuildCardContent(*loaded.carved.Append("no tab"), nullptr, nullptr);
  EXPECT_EQ(empty.name, u"");
  EXPECT_TRUE(empty.lines.empty());
}

}  // namespace
}  // namespace cdv
