// What the export writes of each kind of contact: live ones from the
// reader's lists, carved lines, and the deep scan's rebuilt contacts.
#include <gtest/gtest.h>

#include "tests/contacts/record_lists_fixture.h"
#include "export/collect_contacts.h"

namespace cdv::deep {

// Lives in cdv::deep so argument-dependent lookup finds it when EXPECT_EQ compares vectors of
// rebuilt phones; two are equal only when number, type code and label all match.
bool operator==(const RebuiltPhone& a, const RebuiltPhone& b) {
  return a.number == b.number && a.type == b.type && a.label == b.label;
}
bool operator==(const RebuiltEmail& a, const RebuiltEmail& b) {
  return a.address == b.address && a.type == b.type && a.label == b.label;
}

}  // namespace cdv::deep

namespace cdv {
namespace {

using test::kEmail;
using test::kName;
using test::kOrganization;
using test::kPhone;

// Only ticked contacts come out, in the order added, each gathering its data rows by contact id;
// rows with an unknown mimetype id or no number add nothing.
TEST(CollectLive, TickedContactsWithTheirRows) {
  test::RecordLists records;
  records.WithAndroidMimeTypes();
  records.MimeType(kPhone, "vnd.android.cursor.item/nickname");  // a second record for id 5: the first counts
  records.Contact(1, "Ann Lee").ticked = 1;
  records.Contact(2, "Unticked").ticked = 0;
  records.Contact(3, "+1 555 0100", 20).ticked = 1;
  // The second value is expected as the given name and data3 as the family name.
  records.Data(1, kName, "Ann Lee", "Ann").data3 = records.Keep("Lee");
  records.Data(1, kPhone, "555-0101", "2");
  records.Data(1, kPhone, "555-0102", "0").data3 = records.Keep("Boat");  // custom label
  records.Data(1, kPhone, "555-0103");                                    // no type column
  records.Data(1, kPhone, nullptr, "1");                                  // no number: left out
  records.Data(1, kEmail, "ann@x.example", "2");
  // Code 7 has no e-mail label, so the code is kept with an empty label.
  records.Data(1, kEmail, "ann@y.example", "7");
  // A null second column still gives a company from the first value, with the title taken from
  // data4.
  records.Data(1, kOrganization, "Umbrella", nullptr).data4 = records.Keep("CEO");
  records.Data(1, kOrganization, "Second Org");  // only the first counts
  records.Data(1, 99, "unknown mimetype id");
  records.Data(2, kPhone, "555-0200", "2");
  records.Data(3, kPhone, "+1 555 0100", "17");
  LoadedContacts loaded;
  loaded.lists = records.Lists();

  const std::vector<ExportContact> live = CollectLiveContacts(loaded);
  // Contact 2 is unticked, so it and its phone row are dropped.
  ASSERT_EQ(live.size(), 2u);
  const ExportContact& ann = live[0];
  EXPECT_EQ(ann.state, ContactState::kLive);
  EXPECT_EQ(ann.name, "Ann Lee");
  EXPECT_EQ(ann.given, "Ann");
  EXPECT_EQ(ann.family, "Lee");
  // Three phones from five rows: the row with no number is gone, and the one with no type column
  // has no code and an empty label.
  EXPECT_EQ(ann.phones, (std::vector<ExportPhone>{
                            {"555-0101", 2, "Mobile"}, {"555-0102", 0, "Boat"}, {"555-0103", std::nullopt, ""}}));
  EXPECT_EQ(ann.emails, (std::vector<ExportEmail>{{"ann@x.example", 2, "Work Email"}, {"ann@y.example", 7, ""}}));
  EXPECT_EQ(ann.company, "Umbrella");
  EXPECT_EQ(ann.title, "CEO");

  const ExportContact& byNumber = live[1];
  EXPECT_EQ(byNumber.name, "+1 555 0100");
  // These are optionals; with no name or organization rows all four stay empty, not empty strings.
  EXPECT_FALSE(byNumber.given || byNumber.family || byNumber.company || byNumber.title);
  EXPECT_EQ(byNumber.phones, (std::vector<ExportPhone>{{"+1 555 0100", 17, "WorkMobile"}}));
}

// Each line splits at its tab into name and number, with "N/A" read as empty; a line without a tab
// and an unticked line are left out, so five lines give three contacts.
TEST(CollectCarved, HalvesOfTickedLinesWithATab) {
  LoadedContacts loaded;
  loaded.carved.Append("Ann\t5550101");
  loaded.carved.Append("N/A\t5550102");
  loaded.carved.Append("Bob\tN/A");
  loaded.carved.Append("no tab");
  SetTicked(*loaded.carved.Append("Unticked\t1"), false);
  const std::vector<ExportContact> carved = CollectCarvedContacts(loaded);
  ASSERT_EQ(carved.size(), 3u);
  for (const ExportContact& c : carved) EXPECT_EQ(c.state, ContactState::kDeleted);
  EXPECT_EQ(carved[0].name, "Ann");
  EXPECT_EQ(carved[0].phones, (std::vector<ExportPhone>{{"5550101", std::nullopt, ""}}));
  EXPECT_EQ(carved[1].name, "");
  EXPECT_EQ(carved[1].phones, (std::vector<ExportPhone>{{"5550102", std::nullopt, ""}}));
  EXPECT_EQ(carved[2].name, "Bob");
  EXPECT_TRUE(carved[2].phones.empty());
}

// Each rebuilt field is copied across and the kind sets the state; a kind left at its default is
// expected as deleted.
TEST(CollectRebuilt, KeepsEveryFieldAndTheKind) {
  deep::RebuiltContact deleted;
  deleted.rawContactId = 7;
  deleted.name = "Zoë";
  deleted.given = "Zoë";
  deleted.phones = {{"1", 3, "Work"}};
  deleted.emails = {{"z@x.example", 1, "Home Email"}};
  deleted.company = "Acme";
  deleted.title = "Boss";
  deep::RebuiltContact earlier;
  earlier.kind = deep::RebuiltKind::kEarlier;
  earlier.name = "Ann";
  const std::vector<ExportContact> out = CollectRebuiltContacts({deleted, earlier});
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].state, ContactState::kDeleted);
  EXPECT_EQ(out[0].name, "Zoë");
  EXPECT_EQ(out[0].given, "Zoë");
  EXPECT_FALSE(out[0].family);
  EXPECT_EQ(out[0].phones, deleted.phones);
  EXPECT_EQ(out[0].emails, deleted.emails);
  EXPECT_EQ(out[0].company, "Acme");
  EXPECT_EQ(out[0].title, "Boss");
  EXPECT_EQ(out[1].state, ContactState::kEarlier);
}

}  // namespace
}  // namespace cdv
