// siftdb.dll as the program loads it: LoadLibrary beside the executable, the
// function by ordinal 1, cdecl, the four heads written through pointers.
#include <windows.h>

#include <gtest/gtest.h>

#include "contacts/list_walk.h"
#include "contacts_db_fixture.h"
#include "base/codepage.h"
#include "platform/siftdb/siftdb_entry.h"
#include "platform/siftdb/siftdb_library_win.h"
#include "platform/siftdb/siftdb_stop_win.h"
#include "tests/contacts/temp_folder.h"

namespace cdv {
namespace {

std::string MakeDb(const test::TempFolder& folder) {
  // The literal is split after \xC3\xBC because a hex escape keeps taking hex digits and the b and
  // e that follow would otherwise join it; the non-ASCII name sends the path through the ANSI
  // conversion.
  const auto path = folder.path() / std::filesystem::u8path(
                                        "Kontakte \xC3\xBC"
                                        "ber.db");
  test::ContactsDb db(path, test::Layout::Modern);
  // Contact 12 has name source 20, which the test checks on the second record; the data rows give
  // 11 a phone row and 12 an email row.
  db.Exec(
      "INSERT INTO raw_contacts (_id, display_name, display_name_source) VALUES "
      "(11, '\xE5\x91\xA8\xE8\x8A\xB3', 40), (12, 'Ann', 20)");
  db.Exec(
      "INSERT INTO data (mimetype_id, raw_contact_id, data1, data2) VALUES (5, 11, '555', '2'),"
      "(1, 12, 'a@b.example', '1')");
  return Utf16ToAnsi(path.u16string());
}

TEST(SiftDbLibrary, ReadsByOrdinal) {
  test::TempFolder folder;
  const std::string path = MakeDb(folder);

  SiftDbLibraryReader reader;
  ASSERT_TRUE(reader.loaded());
  const ReaderResult read = reader.Read(path);
  EXPECT_EQ(read.storage, nullptr);  // the library keeps its records
  ASSERT_NE(read.lists.contacts, nullptr);
  EXPECT_EQ(read.lists.contacts->id, 11);
  EXPECT_STREQ(read.lists.contacts->name, "\xE5\x91\xA8\xE8\x8A\xB3");
  ASSERT_NE(read.lists.contacts->next, nullptr);
  EXPECT_EQ(read.lists.contacts->next->nameSource, 20);
  EXPECT_EQ(CountRecords(read.lists.data), 2u);
  EXPECT_STREQ(read.lists.data->data1, "555");
  // The test adds no mimetypes, so all 11 records come from the fixture's schema.
  EXPECT_EQ(CountRecords(read.lists.mimeTypes), 11u);
  // MakeDb inserts no accounts, so the aux list is empty.
  EXPECT_EQ(CountRecords(read.lists.aux), 0u);
  read.lists.contacts->ticked = 1;  // writable
}

TEST(SiftDbLibrary, ExportsOnlyOrdinalOneCdecl) {
  HMODULE module = LoadLibraryW(L"siftdb.dll");
  ASSERT_NE(module, nullptr);
  auto read =
      reinterpret_cast<SiftDbReadContactsFn>(reinterpret_cast<void*>(GetProcAddress(module, MAKEINTRESOURCEA(1))));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(GetProcAddress(module, "SiftDbReadContacts"), nullptr);

  // The heads start at 1 rather than null, so the checks below prove a failed open writes null
  // into each one.
  AuxRecord* aux = reinterpret_cast<AuxRecord*>(1);
  ContactRecord* contacts = reinterpret_cast<ContactRecord*>(1);
  DataRecord* data = reinterpret_cast<DataRecord*>(1);
  MimeTypeRecord* mimeTypes = reinterpret_cast<MimeTypeRecord*>(1);
  EXPECT_EQ(read("C:\\no such folder\\contacts2.db", &aux, &contacts, &data, &mimeTypes), -1);
  EXPECT_EQ(aux, nullptr);
  EXPECT_EQ(contacts, nullptr);
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(mimeTypes, nullptr);
  // A null path with null head pointers must also return -1 without writing through any of them.
  EXPECT_EQ(read(nullptr, nullptr, nullptr, nullptr, nullptr), -1);

  test::TempFolder folder;
  // Three head pointers are null: the return is the contact count, 2, and only the contacts head
  // is written.
  EXPECT_EQ(read(MakeDb(folder).c_str(), nullptr, &contacts, nullptr, nullptr), 2);
  EXPECT_NE(contacts, nullptr);
}

// The program's stop event reaches a read under way: a copy that would take
// minutes to read gives, with the event raised, what was read by then.
TEST(SiftDbLibrary, TheProgramsStopEventEndsARead) {
  test::TempFolder folder;
  const auto slow = folder.path() / "slow.db";
  constexpr int kContacts = 200000;
  test::WriteSlowToReadDb(slow, kContacts);
  SiftDbLibraryReader reader;
  ASSERT_TRUE(reader.loaded());

  SiftDbStopEvent stop;
  // Raised before the read begins, the event ends it early; 200000 contacts keep a full read far
  // above the bound checked below.
  stop.Raise();
  const ReaderResult stopped = reader.Read(Utf16ToAnsi(slow.u16string()));
  EXPECT_LT(CountRecords(stopped.lists.contacts), static_cast<size_t>(kContacts));

  // Cleared, or the next read would be stopped too; a full read of the small file shows the stop
  // does not stick.
  stop.Clear();
  const ReaderResult next = reader.Read(MakeDb(folder));
  EXPECT_EQ(CountRecords(next.lists.contacts), 2u);
}

TEST(SiftDbLibrary, MissingLibraryReadsNothing) {
  // A path to no file: loaded() is false and Read gives empty lists instead of failing.
  SiftDbLibraryReader reader(L"C:\\no such folder\\siftdb.dll");
  EXPECT_FALSE(reader.loaded());
  EXPECT_EQ(reader.Read("x").lists.contacts, nullptr);
}

}  // namespace
}  // namespace cdv
