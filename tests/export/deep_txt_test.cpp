// contacts.txt after a deep scan: the live section as the ordinary export
// writes it, then the rebuilt contacts in the live contacts' line format.
#include <gtest/gtest.h>

#include "../contacts/record_lists_fixture.h"
#include "../contacts/temp_folder.h"
#include "contacts/contacts_export.h"
#include "contacts/pause_gate.h"
#include "export/deep_txt.h"

namespace cdv {
namespace {

using test::kName;
using test::kPhone;

// The file format written out independently: UTF-16 LE, byte-order mark, CR LF.
std::string FileBytes(const std::vector<std::u16string>& lines) {
  std::string out = "\xFF\xFE";
  for (const std::u16string& line : lines) {
    for (char16_t u : line + u"\r\n") {
      out.push_back(static_cast<char>(u & 0xFF));
      out.push_back(static_cast<char>(u >> 8));
    }
  }
  return out;
}

std::vector<deep::RebuiltContact> Rebuilt() {
  deep::RebuiltContact whole;
  whole.name = "Zoë Ωmega 😀";
  whole.phones = {{"+1 206-555-0102", 2, "Mobile"}, {"555", 12, ""}, {"556", std::nullopt, ""},
                  {"557", 0, "Boat"}};
  whole.emails = {{"z@x.example", 2, "Work Email"}, {"y@x.example", 7, ""}};
  whole.company = "Umbrella SA";
  whole.title = "Boss";  // the live lines carry no title either
  deep::RebuiltContact unnamed;
  unnamed.phones = {{"5550100", 1, "Home"}};
  deep::RebuiltContact nothing;  // still counted and progressed
  nothing.name = "Empty";
  deep::RebuiltContact earlier;
  earlier.kind = deep::RebuiltKind::kEarlier;
  earlier.name = "Ann Lee";
  earlier.phones = {{"555-0999", 2, "Mobile"}};
  return {whole, unnamed, nothing, earlier};
}

class CountingControl : public PortableLoadControl {
 public:
  void SetProgress(int percent) override { steps.push_back(percent); }
  std::vector<int> steps;
};

TEST(DeepContactsTxt, LiveSectionThenRebuiltContactsInTheLiveLineFormat) {
  test::RecordLists records;
  records.WithAndroidMimeTypes();
  records.Contact(1, "Ann Lee").ticked = 1;
  records.Contact(2, "+1 555 0100", 20).ticked = 1;
  records.Data(1, kName, "Ann Lee");
  records.Data(1, kPhone, "555-0101", "2");
  records.Data(2, kPhone, "+1 555 0100", "2");
  LoadedContacts loaded;
  loaded.lists = records.Lists();
  loaded.carvedText = "carved\tline\r\n";  // replaced by the rebuilt contacts
  loaded.carved.Append("carved\tline");

  const std::vector<ExportedContact> deleted = DeletedSectionOf(Rebuilt());
  test::TempFolder folder;
  ExportRequest request;
  request.exportFolder = folder.u16();
  request.contactsLabel = u"Contacts (6)";
  request.selectedCount = 6;
  request.deletedContacts = &deleted;
  CountingControl control;
  const ExportResult result = ExportContacts(request, loaded, control);

  EXPECT_EQ(result.status, ExportStatus::Written);
  EXPECT_EQ(result.result, 6);  // two live and four rebuilt, not the carved record
  EXPECT_EQ(loaded.processedCount, 6);
  EXPECT_EQ(control.steps, (std::vector<int>{16, 33, 50, 66, 83, 100}));
  EXPECT_EQ(test::ReadBytes(folder.path() / "Contacts (6)" / "contacts.txt"),
            FileBytes({u"Contacts:",
                       u"Ann Lee(Mobile) : 555-0101",
                       u"No Name0(Mobile) : +1 555 0100",
                       std::u16string(66, u'-'),
                       u"Deleted:",
                       u"Zoë Ωmega 😀(Mobile) : +1 206-555-0102",
                       u"Zoë Ωmega 😀() : 555",
                       u"Zoë Ωmega 😀() : 556",
                       u"Zoë Ωmega 😀() : 557",
                       u"Zoë Ωmega 😀(Work Email) : z@x.example",
                       u"Zoë Ωmega 😀() : y@x.example",
                       u"Zoë Ωmega 😀(Company) : Umbrella SA",
                       u"No Name1(Home) : 5550100",
                       u"Ann Lee(Mobile) : 555-0999"}));
}

TEST(DeepContactsTxt, NothingRebuiltLeavesOutTheDeletedSection) {
  test::RecordLists records;
  records.WithAndroidMimeTypes();
  records.Contact(1, "Ann Lee").ticked = 1;
  records.Data(1, kPhone, "555-0101", "3");
  LoadedContacts loaded;
  loaded.lists = records.Lists();
  const std::vector<ExportedContact> none;
  test::TempFolder folder;
  ExportRequest request;
  request.exportFolder = folder.u16();
  request.contactsLabel = u"Contacts (1)";
  request.selectedCount = 1;
  request.deletedContacts = &none;
  CountingControl control;
  EXPECT_EQ(ExportContacts(request, loaded, control).result, 1);
  EXPECT_EQ(test::ReadBytes(folder.path() / "Contacts (1)" / "contacts.txt"),
            FileBytes({u"Contacts:", u"Ann Lee(Work) : 555-0101"}));
}

}  // namespace
}  // namespace cdv
