// Crafted and damaged files against the reader. A crafted file never holds it
// (each read below must return; none is timed): names of the tables it reads
// that are not real tables make the file "not a contacts database", code in
// the schema does not run, and work and memory are bounded. A damaged file
// gives what could be read, and only rows reachable from a contact read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "contacts/list_walk.h"
#include "contacts_db_fixture.h"
#include "base/codepage.h"
#include "platform/siftdb/siftdb_reader.h"
#include "tests/contacts/temp_folder.h"

namespace cdv {
namespace {

namespace fs = std::filesystem;

std::string Ansi(const fs::path& p) { return Utf16ToAnsi(p.u16string()); }

constexpr int kPeople = 2000;
constexpr size_t kPageSize = 4096;  // SQLite's default, which the fixture's file has

std::string PersonName(int id) { return "Person " + std::to_string(id); }
std::string PersonNumber(int id) { return "555-" + std::to_string(100000 + id); }

// kPeople contacts, ids 1..kPeople, each with a name row and a number row:
// every table spans many pages, the schema stays on the first ones.
void FillPeople(test::ContactsDb& db) {
  db.Exec("BEGIN");
  for (int id = 1; id <= kPeople; ++id) {
    const std::string n = std::to_string(id);
    db.Exec("INSERT INTO raw_contacts (_id, account_id, contact_id, display_name, display_name_source) VALUES (" + n +
            ", 1, " + n + ", '" + PersonName(id) + "', 40)");
    db.Exec("INSERT INTO data (mimetype_id, raw_contact_id, data1, data2) VALUES (7, " + n + ", '" + PersonName(id) +
            "', NULL), (5, " + n + ", '" + PersonNumber(id) + "', '2')");
  }
  db.Exec("COMMIT");
}

fs::path MakePhone(const test::TempFolder& folder, const std::string& name, const std::string& hostileSql = {}) {
  const fs::path path = folder.path() / name;
  test::ContactsDb db(path, test::Layout::Modern);
  FillPeople(db);
  if (!hostileSql.empty()) db.Exec(hostileSql);
  return path;
}

struct Hostile {
  const char* name;
  const char* sql;
  bool opens;  // still a contacts database, read as far as is safe
};

const Hostile kHostile[] = {
    {"raw_contacts a view",
     "ALTER TABLE raw_contacts RENAME TO people; "
     "CREATE VIEW raw_contacts AS SELECT * FROM people;",
     false},
    {"raw_contacts a recursive view without end",
     "DROP TABLE raw_contacts; CREATE VIEW raw_contacts AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
     "SELECT i + 1 FROM n) SELECT i AS _id, i AS contact_id, 'x' AS display_name, 40 AS display_name_source, "
     "0 AS deleted, 1 AS account_id FROM n;",
     false},
    {"data a recursive view, raw_contacts real",
     "DROP TABLE data; CREATE VIEW data AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
     "SELECT 5 AS mimetype_id, 1 AS raw_contact_id, i AS _id, 0 AS is_primary, 0 AS is_super_primary, "
     "'x' AS data1, NULL AS data2, NULL AS data3, NULL AS data4, NULL AS data5, NULL AS data6, NULL AS data7, "
     "NULL AS data8, NULL AS data9, NULL AS data10, NULL AS data11, NULL AS data12, NULL AS data13, "
     "NULL AS data14, NULL AS data15 FROM n;",
     false},
    {"mimetypes a virtual table",
     "DROP TABLE mimetypes; PRAGMA writable_schema=ON; INSERT INTO sqlite_master VALUES "
     "('table', 'mimetypes', 'mimetypes', 0, 'CREATE VIRTUAL TABLE mimetypes USING fts4(_id, mimetype)'); "
     "PRAGMA writable_schema=OFF;",
     false},
    {"a table and a view of one name",
     "PRAGMA writable_schema=ON; INSERT INTO sqlite_master VALUES "
     "('view', 'MIMETYPES', 'MIMETYPES', 0, 'CREATE VIEW MIMETYPES AS SELECT 1 AS _id, ''x'' AS mimetype'); "
     "PRAGMA writable_schema=OFF;",
     false},
    {"a gigabyte randomblob default for display_name",
     "DROP TABLE raw_contacts; CREATE TABLE raw_contacts (_id INTEGER PRIMARY KEY, contact_id INTEGER, "
     "display_name_source INTEGER, deleted INTEGER, account_id INTEGER); "
     "INSERT INTO raw_contacts VALUES (1, 1, 40, 0, 1), (2, 2, 40, 0, 1); PRAGMA writable_schema=ON; "
     "UPDATE sqlite_master SET sql = 'CREATE TABLE raw_contacts (_id INTEGER PRIMARY KEY, contact_id INTEGER, "
     "display_name_source INTEGER, deleted INTEGER, account_id INTEGER, "
     "display_name TEXT DEFAULT (randomblob(1000000000)))' WHERE name = 'raw_contacts'; "
     "PRAGMA writable_schema=OFF;",
     true},
    {"display_name generated, 4 MB each",
     "DROP TABLE raw_contacts; CREATE TABLE raw_contacts (_id INTEGER PRIMARY KEY, contact_id INTEGER, "
     "display_name_source INTEGER, deleted INTEGER, account_id INTEGER, "
     "display_name TEXT AS (hex(zeroblob(2000000))) VIRTUAL); "
     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
     "INSERT INTO raw_contacts (_id, contact_id, display_name_source, deleted, account_id) "
     "SELECT i, i, 40, 0, 1 FROM n;",
     true},
    {"a trigger that would insert without end",
     "CREATE TRIGGER grow AFTER INSERT ON mimetypes BEGIN "
     "INSERT INTO mimetypes (mimetype) SELECT mimetype || 'x' FROM mimetypes; END;",
     true},
};

TEST(ReaderHostile, EveryCraftedFileReturns) {
  test::TempFolder folder;
  int n = 0;
  for (const Hostile& h : kHostile) {
    const fs::path path = MakePhone(folder, "hostile" + std::to_string(n++) + ".db", h.sql);
    const SiftDbResult read = ReadContactsDatabase(Ansi(path));
    EXPECT_EQ(read.opened, h.opens) << h.name;
    if (!h.opens) {
      EXPECT_EQ(read.lists.contacts, nullptr) << h.name;
      EXPECT_EQ(read.lists.data, nullptr) << h.name;
    }
    ForEachRecord(read.lists.contacts, [&](ContactRecord& c) {
      EXPECT_LE(std::string(c.name).size(), static_cast<size_t>(kReaderMaxValueBytes)) << h.name;
    });
  }
}

TEST(ReaderHostile, TheTriggerNeverRunsAndTheFileReadsInFull) {
  test::TempFolder folder;
  const fs::path path = MakePhone(folder, "trigger.db", kHostile[7].sql);
  const SiftDbResult read = ReadContactsDatabase(Ansi(path));
  EXPECT_EQ(read.contactCount, kPeople);
  EXPECT_FALSE(read.cutShort);
}

// Work that does end, but late: the budgets and a stop request end it early.
TEST(ReaderHostile, BudgetsAndStopEndTheRead) {
  test::TempFolder folder;
  const fs::path plain = MakePhone(folder, "plain.db");
  const SiftDbResult whole = ReadContactsDatabase(Ansi(plain));
  ASSERT_EQ(whole.contactCount, kPeople);
  ASSERT_FALSE(whole.cutShort);

  ReadLimits fewSteps;
  fewSteps.stepBudget = whole.steps / 4;
  ReadLimits fewBytes;
  fewBytes.valueByteBudget = whole.valueBytes / 4;
  ReadLimits stopped;
  int asked = 0;
  stopped.stopRequested = [&] { return ++asked > 2; };
  for (const ReadLimits* limits : {&fewSteps, &fewBytes, &stopped}) {
    const SiftDbResult read = ReadContactsDatabase(Ansi(plain), *limits);
    EXPECT_TRUE(read.cutShort);
    int rows = 0;
    ForEachRecord(read.lists.data, [&](DataRecord&) { ++rows; });
    EXPECT_LT(read.contactCount + rows, 3 * kPeople);
  }
}

// A damaged copy of a phone, by how it was damaged.
struct Damage {
  const char* name;
  // Rewrites the file's bytes; gets the pages as text to find a table's pages.
  void (*apply)(std::string& bytes);
  // False: SQLite refuses the whole file, and the reader shows nothing.
  bool readable;
};

// The leaf pages (type 13) whose cells hold `marker`, in file order.
std::vector<size_t> LeafPagesHolding(const std::string& bytes, const std::string& marker) {
  std::vector<size_t> pages;
  for (size_t page = 1; (page + 1) * kPageSize <= bytes.size(); ++page) {
    const std::string image = bytes.substr(page * kPageSize, kPageSize);
    if (image[0] == 13 && image.find(marker) != std::string::npos) pages.push_back(page);
  }
  return pages;
}

void Junk(std::string& bytes, size_t page) {
  for (size_t i = 0; i < kPageSize; i += 7) bytes[page * kPageSize + i] = static_cast<char>(0xA5 ^ i);
}

const Damage kDamage[] = {
    // The header promises pages the file lacks (a copy that stopped halfway):
    // SQLite takes the whole file for malformed.
    {"cut in the middle of a page", [](std::string& bytes) { bytes.resize(bytes.size() - kPageSize * 5 / 2); }, false},
    {"a page in the middle of data",
     [](std::string& bytes) {
       const std::vector<size_t> pages = LeafPagesHolding(bytes, "555-1");
       ASSERT_GT(pages.size(), 4u);
       Junk(bytes, pages[pages.size() / 2]);
     },
     true},
    {"a page in the middle of raw_contacts",
     [](std::string& bytes) {
       // raw_contacts rows hold the name twice, data rows once: a page of
       // raw_contacts is the one without numbers.
       std::vector<size_t> pages;
       for (size_t page : LeafPagesHolding(bytes, "Person ")) {
         if (bytes.substr(page * kPageSize, kPageSize).find("555-1") == std::string::npos) pages.push_back(page);
       }
       ASSERT_GT(pages.size(), 4u);
       Junk(bytes, pages[pages.size() / 2]);
     },
     true},
};

TEST(ReaderDamaged, WhatCouldBeReadAndOnlyRowsOfAContactRead) {
  test::TempFolder folder;
  const std::string good = test::ReadBytes(MakePhone(folder, "good.db"));
  for (const Damage& d : kDamage) {
    std::string bytes = good;
    d.apply(bytes);
    const fs::path path = folder.path() / (std::string(d.name) + ".db");
    std::ofstream(path, std::ios::binary) << bytes;

    const SiftDbResult read = ReadContactsDatabase(Ansi(path));
    if (!d.readable) {
      EXPECT_FALSE(read.opened) << d.name;
      EXPECT_EQ(read.lists.contacts, nullptr) << d.name;
      EXPECT_EQ(read.lists.data, nullptr) << d.name;
      continue;
    }
    ASSERT_TRUE(read.opened) << d.name;
    EXPECT_TRUE(read.cutShort) << d.name;
    std::set<int> ids;
    ForEachRecord(read.lists.contacts, [&](ContactRecord& c) {
      ids.insert(c.id);
      EXPECT_EQ(std::string(c.name), PersonName(c.id)) << d.name;  // never another person's name
    });
    EXPECT_GT(ids.size(), 0u) << d.name << ": what comes before the damage is shown";
    int rows = 0;
    ForEachRecord(read.lists.data, [&](DataRecord& row) {
      ++rows;
      EXPECT_EQ(ids.count(row.rawContactId), 1u)
          << d.name << ": a row of contact " << row.rawContactId << ", which was not read";
      const std::string value = row.data1 != nullptr ? row.data1 : "";
      EXPECT_TRUE(value == PersonName(row.rawContactId) || value == PersonNumber(row.rawContactId))
          << d.name << ": " << value << " under contact " << row.rawContactId;
    });
    EXPECT_GT(rows, 0) << d.name;
  }
}

}  // namespace
}  // namespace cdv
