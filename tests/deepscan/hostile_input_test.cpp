// Damaged and hostile companions and schemas: the scan ends with a clear
// status, reads nothing it should not trust, and never sizes a table from a
// field of the file.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <random>

#include "deepscan/deep_scan.h"
#include "deepscan/page_images.h"
#include "tests/deepscan/mini_phone.h"
#include "tests/deepscan/wal_writer.h"
#include "tests/recovery/db_fixture.h"

namespace {

using namespace cdvtest;
using cdv::deep::DeepScanStatus;
using cdv::deep::RunDeepScan;

// A small phone database built fresh for each test. It adds five sample contacts and removes one
// with secure_delete off, so the removed contact's bytes stay in free space. main holds the file's
// bytes before any companion file is written.
struct Phone {
  TempDir dir;
  std::string db = dir.file("contacts2.db");
  Bytes main;
  Phone() {
    {
      MiniPhone phone(db, "PRAGMA secure_delete=OFF;");
      for (int i = 0; i < 5; ++i) phone.add(SampleContact(1000 + i));
      // The tests that take a baseline expect this removal to leave exactly one contact for the
      // deep scan to rebuild.
      phone.remove(1002, 1);
    }
    main = ReadFile(db);
  }
  // Page n counts from 1 and assumes 4096-byte pages: page 2 is bytes 4096 to 8191 of main. n must
  // be at least 1 and inside the file, and nothing checks it.
  Bytes page(uint32_t n) const { return Bytes(main.begin() + (n - 1) * 4096, main.begin() + n * 4096); }
};

// Each case is a WAL whose one frame would blank page 1, damaged in one way. Applying that frame
// by mistake would show as a changed status or count against the baseline.
TEST(HostileInput, DamagedWalsApplyNothingTheyCannotVouchFor) {
  Phone phone;
  const size_t baseline = RunDeepScan(phone.db).contacts.size();
  ASSERT_EQ(baseline, 1u);
  // A frame that would empty page 1 if it were applied.
  const Bytes empty(4096, 0);
  struct Case {
    const char* name;
    Bytes wal;
  };
  std::vector<Case> cases;
  {
    WalWriter w(4096, 1, 2);
    w.frame(1, 3, empty);
    Bytes bad = w.bytes();
    // Flipping every bit of the first byte spoils the WAL magic number.
    bad[0] ^= 0xFF;
    cases.push_back({"bad magic", bad});
  }
  {
    WalWriter w(4096, 1, 2);
    w.frame(1, 3, empty);
    Bytes bad = w.bytes();
    // Bytes 24 to 27 of a WAL header hold its first checksum word, so one flipped bit makes the
    // stored checksum disagree.
    bad[24] ^= 1;
    cases.push_back({"bad header checksum", bad});
  }
  {
    WalWriter w(4096, 1, 2);
    // The extra false argument is what the case name ties to salts that never match the header's.
    w.frame(1, 3, empty, false);
    cases.push_back({"salts never match", w.bytes()});
  }
  {
    WalWriter w(4096, 1, 2);
    w.frame(1, 3, empty);
    Bytes cut = w.bytes();
    // Cutting the last 100 bytes leaves the only frame incomplete.
    cut.resize(cut.size() - 100);
    cases.push_back({"truncated frame", cut});
  }
  {
    // The header names 1024-byte pages while the database uses 4096.
    WalWriter w(1024, 1, 2);
    w.frame(1, 3, empty);
    cases.push_back({"other page size", w.bytes()});
  }
  cases.push_back({"header only", Bytes(WalWriter(4096, 1, 2).bytes())});
  // Seven bytes cannot hold the 32-byte WAL header.
  cases.push_back({"shorter than a header", Bytes(7, 0x37)});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case overwrites the same -wal file, so each scan sees only that case's companion.
    WriteFile(phone.db + "-wal", c.wal);
    const auto result = RunDeepScan(phone.db);
    EXPECT_EQ(result.status, DeepScanStatus::kOk);
    EXPECT_EQ(result.contacts.size(), baseline);
  }
}

// Frames whose page numbers and commit size lie far past the end must not make BuildPageImages
// size its state from them.
TEST(HostileInput, CommitSizesAndPageNumbersPastTheEndDoNotSizeTheState) {
  Phone phone;
  WalWriter w(4096, 1, 2);
  w.frame(0x7FFFFFFF, 0, phone.page(2));
  w.frame(0xFFFFFFFF, 0xFFFFFFFF, phone.page(2));
  WriteFile(phone.db + "-wal", w.bytes());
  cdv::deep::PageImages images;
  images.main.assign(phone.main);
  images.wal.assign(w.bytes());
  ASSERT_TRUE(cdv::deep::BuildPageImages(images));
  // With main holding N pages, the count may reach N + 2, far below the page numbers named in the
  // frames.
  EXPECT_LE(images.pageCount(), phone.main.size() / 4096 + 2);
  EXPECT_EQ(RunDeepScan(phone.db).status, DeepScanStatus::kOk);
}

// There are four journals, and none has a header that should be accepted: patterned noise, the
// same noise under eight magic bytes, 8192 zero bytes, and five bytes. Each must add no journal
// pages and leave the scan at its baseline.
TEST(HostileInput, JournalsWithBadHeadersAddNoPages) {
  Phone phone;
  const size_t baseline = RunDeepScan(phone.db).contacts.size();
  Bytes garbage(3 * 4096 + 1000, 0);
  // i * 131 + 7, cut to a byte, gives a fixed pattern, so every run tests the same bytes.
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<uint8_t>(i * 131 + 7);
  Bytes validMagicBadSector = garbage;
  const uint8_t magic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
  std::copy(magic, magic + 8, validMagicBadSector.begin());
  Bytes zeroedHeaderNoRecords(8192, 0);
  for (const Bytes& journal : {garbage, validMagicBadSector, zeroedHeaderNoRecords, Bytes(5, 0xd9)}) {
    WriteFile(phone.db + "-journal", journal);
    cdv::deep::PageImages images;
    images.main.assign(phone.main);
    images.journal.assign(journal);
    ASSERT_TRUE(cdv::deep::BuildPageImages(images));
    EXPECT_EQ(images.journalPages, 0);
    const auto result = RunDeepScan(phone.db);
    EXPECT_EQ(result.status, DeepScanStatus::kOk);
    EXPECT_EQ(result.contacts.size(), baseline);
  }
}

// Here raw_contacts is a view over another table, and data lacks most of Android's columns. The
// deleted data row must still come back as one contact with its number. A database with no contact
// tables gives kOk and no contacts.
TEST(HostileInput, SchemasThatAreNotAndroids) {
  TempDir dir;
  const std::string viewDb = dir.file("view.db");
  // DELETE FROM data frees the only data row. With secure_delete off, its bytes stay on the page
  // for the scan.
  ExecSql(viewDb,
          "PRAGMA secure_delete=OFF; CREATE TABLE mimetypes (_id INTEGER PRIMARY KEY, mimetype TEXT NOT NULL);"
          "INSERT INTO mimetypes VALUES (5,'vnd.android.cursor.item/phone_v2');"
          "CREATE TABLE data (_id INTEGER PRIMARY KEY, mimetype_id INTEGER NOT NULL, raw_contact_id INTEGER NOT "
          "NULL, data1 TEXT, data2 TEXT);"
          "CREATE TABLE people (_id INTEGER PRIMARY KEY, display_name TEXT);"
          "CREATE VIEW raw_contacts AS SELECT _id, display_name FROM people;"
          "INSERT INTO data VALUES (1, 5, 9, '+1 555 0100', '2'); DELETE FROM data;");
  const auto viewResult = RunDeepScan(viewDb);
  EXPECT_EQ(viewResult.status, DeepScanStatus::kOk);
  ASSERT_EQ(viewResult.contacts.size(), 1u);
  EXPECT_EQ(viewResult.contacts[0].phones.at(0).number, "+1 555 0100");

  const std::string other = dir.file("other.db");
  ExecSql(other, "CREATE TABLE notes (t TEXT); INSERT INTO notes VALUES ('x'); DELETE FROM notes;");
  EXPECT_EQ(RunDeepScan(other).status, DeepScanStatus::kOk);
  EXPECT_TRUE(RunDeepScan(other).contacts.empty());
}

// A missing path and a directory cannot be read, so they give kUnreadable. A readable file that is
// empty, plain text, or carries a bad page size gives kNotADatabase.
TEST(HostileInput, FilesThatAreNotDatabases) {
  TempDir dir;
  EXPECT_EQ(RunDeepScan(dir.file("missing.db")).status, DeepScanStatus::kUnreadable);
  EXPECT_EQ(RunDeepScan(dir.path()).status, DeepScanStatus::kUnreadable);
  WriteFile(dir.file("empty.db"), {});
  EXPECT_EQ(RunDeepScan(dir.file("empty.db")).status, DeepScanStatus::kNotADatabase);
  WriteFile(dir.file("text.db"), Bytes(5000, 'a'));
  EXPECT_EQ(RunDeepScan(dir.file("text.db")).status, DeepScanStatus::kNotADatabase);
  Bytes badPageSize(4096, 0);
  const char magic[] = "SQLite format 3";
  // Sixteen bytes copies the fifteen characters and their terminating zero, matching the SQLite
  // header string.
  std::copy(magic, magic + 16, badPageSize.begin());
  // Byte 17 stays zero, so the big-endian page size at offset 16 reads 0x0300.
  badPageSize[16] = 0x03;  // 768: not a power of two
  WriteFile(dir.file("badsize.db"), badPageSize);
  EXPECT_EQ(RunDeepScan(dir.file("badsize.db")).status, DeepScanStatus::kNotADatabase);
}

constexpr uint32_t kNoisePageSize = 65536;

// A 64 KiB leaf index page emptied of its cells: its content area at the end.
Bytes EmptiedIndexPage() {
  // Every other header field stays zero: no first freeblock and no cells.
  Bytes page(kNoisePageSize, 0);
  page[0] = 10;
  return page;
}

// The deep scan of a database of 64 KiB pages made by `schemaSql`, with
// `page` in place of the root page of `index`.
cdv::deep::DeepScanResult ScanWithIndexPage(const std::string& schemaSql, const char* index, const Bytes& page) {
  TempDir dir;
  const std::string db = dir.file("contacts2.db");
  ExecSql(db, "PRAGMA page_size=65536;" + schemaSql);
  sqlite3* handle = nullptr;
  sqlite3_open(db.c_str(), &handle);
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(handle, "SELECT rootpage FROM sqlite_master WHERE name = ?", -1, &stmt, nullptr);
  sqlite3_bind_text(stmt, 1, index, -1, SQLITE_TRANSIENT);
  // Zero when no object has that name. The page is then left unwritten, and the scan runs on the
  // database as built.
  const uint32_t root = sqlite3_step(stmt) == SQLITE_ROW ? static_cast<uint32_t>(sqlite3_column_int(stmt, 0)) : 0;
  sqlite3_finalize(stmt);
  sqlite3_close(handle);
  EXPECT_NE(root, 0u) << index;
  if (root) WritePage(db, kNoisePageSize, root, page);
  return RunDeepScan(db);
}

// A 64 KiB page of the sort_key index filled with bytes that read as freed
// entries everywhere (freeblock headers naming blocks further on, clean
// text, _ids that fit): each position could be read many ways, so the
// readings tried per page are bounded, and none names a contact.
TEST(HostileInput, SortKeyPageOfFreedLookingNoise) {
  // The noise begins at offset 8, just past the leaf page header.
  Bytes page = EmptiedIndexPage();
  std::mt19937 random(7);
  const char letters[] = "abcdefghij klmnopq";
  // Each step writes a 4-byte freeblock header, the text, then a 2-byte _id, and moves on by 6 +
  // text bytes. The next field points past the header actually written next: with at 8 and 10
  // letters, the next header lands at 24 but next names 26 to 55, and size is 14 to 73.
  for (uint32_t at = 8; at + 80 < kNoisePageSize;) {
    const uint32_t text = 8 + random() % 32;
    const uint32_t next = std::min<uint32_t>(kNoisePageSize - 8, at + text + 8 + random() % 30);
    const uint32_t size = text + 4 + random() % 60;
    page[at] = static_cast<uint8_t>(next >> 8);
    page[at + 1] = static_cast<uint8_t>(next);
    page[at + 2] = static_cast<uint8_t>(size >> 8);
    page[at + 3] = static_cast<uint8_t>(size);
    for (uint32_t k = 0; k < text; ++k) page[at + 4 + k] = static_cast<uint8_t>(letters[random() % 18]);
    // The _ids run from 128 to 30127, all below the sequence value the schema sets.
    const uint32_t id = 128 + random() % 30000;
    page[at + 4 + text] = static_cast<uint8_t>(id >> 8);
    page[at + 5 + text] = static_cast<uint8_t>(id);
    at += 6 + text;
  }
  const auto result = ScanWithIndexPage(
      "CREATE TABLE raw_contacts (_id INTEGER PRIMARY KEY AUTOINCREMENT, contact_id INTEGER,"
      " display_name TEXT, display_name_source INTEGER NOT NULL DEFAULT 0, sort_key TEXT);"
      "CREATE INDEX raw_contact_sort_key1_index ON raw_contacts (sort_key);"
      "INSERT INTO raw_contacts VALUES (1, 1, 'A', 40, 'A');"
      "UPDATE sqlite_sequence SET seq = 8000000 WHERE name = 'raw_contacts';",
      "raw_contact_sort_key1_index", page);
  EXPECT_EQ(result.status, DeepScanStatus::kOk);
  // Empty: live row 1 is not a deleted contact, and no reading of the noise may name one.
  EXPECT_TRUE(result.contacts.empty());
}

// The same for a page of the index on phone_lookup(normalized_number):
// freeblock headers whose blocks run far on, the _ids' serial types, digits
// and bytes that end them, over and over. Nothing checks a number read
// there, so none comes back.
TEST(HostileInput, PhoneLookupIndexPageOfFreedLookingNoise) {
  Bytes page = EmptiedIndexPage();
  std::mt19937 random(11);
  // Each step leaves its first two bytes zero, so no header names a next block. It writes a size
  // of at least 12 + digits and moves on by exactly 12 + digits, so every claimed block reaches at
  // least the next step and often much further.
  for (uint32_t at = 8; at + 80 < kNoisePageSize;) {
    const uint32_t digits = 4 + random() % 12;
    const uint32_t size = digits + 12 + random() % 60;
    page[at + 2] = static_cast<uint8_t>(size >> 8);
    page[at + 3] = static_cast<uint8_t>(size);
    page[at + 4] = 2;
    page[at + 5] = 2;
    for (uint32_t k = 0; k < digits; ++k) page[at + 6 + k] = static_cast<uint8_t>('0' + random() % 10);
    for (uint32_t k = 0; k < 6; ++k) page[at + 6 + digits + k] = static_cast<uint8_t>(1 + random() % 0x7F);
    at += 12 + digits;
  }
  const auto result = ScanWithIndexPage(
      "CREATE TABLE phone_lookup (data_id INTEGER NOT NULL, raw_contact_id INTEGER NOT NULL,"
      " normalized_number TEXT NOT NULL, min_match TEXT NOT NULL);"
      "CREATE INDEX phone_lookup_index ON phone_lookup (normalized_number,raw_contact_id,data_id);"
      "INSERT INTO phone_lookup VALUES (1, 1, '+15550100', '0010555');",
      "phone_lookup_index", page);
  EXPECT_EQ(result.status, DeepScanStatus::kOk);
  // The message reads phones[0] only when the expectation fails, and that happens only when phones
  // is not empty.
  for (const auto& contact : result.contacts) EXPECT_TRUE(contact.phones.empty()) << contact.phones[0].number;
}

// A progress callback that returns false stops the scan. The result is kStopped with no contacts,
// even though the phone holds one deleted contact.
TEST(HostileInput, StopsWhenAsked) {
  Phone phone;
  cdv::deep::DeepScanOptions options;
  options.progress = [](double) { return false; };
  const auto result = RunDeepScan(phone.db, options);
  EXPECT_EQ(result.status, DeepScanStatus::kStopped);
  EXPECT_TRUE(result.contacts.empty());
}

}  // namespace
