/*
 * Builds SQLite files laid out like an Android contacts database. ContactsDb opens or creates the
 * file, registers a PHONEBOOK collation and, when asked, creates either the newer or the older
 * table layout, followed by the statements both layouts share. Exec runs further SQL and turns any
 * SQLite error into a test failure without stopping the test. WriteSlowToReadDb uses these to
 * produce a raw_contacts table whose display_name is costly to compute on every read.
 */
#include "contacts_db_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace cdv::test {
namespace {

// The newer layout of data adds hash_id and the carrier and preferred-account columns to the older
// column set.
const char kModernData[] =
    "CREATE TABLE data (_id INTEGER PRIMARY KEY AUTOINCREMENT,package_id INTEGER REFERENCES package(_id),"
    "mimetype_id INTEGER REFERENCES mimetype(_id) NOT NULL,raw_contact_id INTEGER REFERENCES raw_contacts(_id) "
    "NOT NULL,hash_id TEXT,is_read_only INTEGER NOT NULL DEFAULT 0,is_primary INTEGER NOT NULL DEFAULT 0,"
    "is_super_primary INTEGER NOT NULL DEFAULT 0,data_version INTEGER NOT NULL DEFAULT 0,data1 TEXT,data2 TEXT,"
    "data3 TEXT,data4 TEXT,data5 TEXT,data6 TEXT,data7 TEXT,data8 TEXT,data9 TEXT,data10 TEXT,data11 TEXT,"
    "data12 TEXT,data13 TEXT,data14 TEXT,data15 TEXT,data_sync1 TEXT, data_sync2 TEXT, data_sync3 TEXT, "
    "data_sync4 TEXT, carrier_presence INTEGER NOT NULL DEFAULT 0, is_preferred_phone_account_migration_pending "
    "INTEGER NOT NULL DEFAULT 0, preferred_phone_account_component_name TEXT, preferred_phone_account_id TEXT )";

const char kKitKatData[] =
    "CREATE TABLE data (_id INTEGER PRIMARY KEY AUTOINCREMENT,package_id INTEGER REFERENCES package(_id),"
    "mimetype_id INTEGER REFERENCES mimetype(_id) NOT NULL,raw_contact_id INTEGER REFERENCES raw_contacts(_id) "
    "NOT NULL,is_read_only INTEGER NOT NULL DEFAULT 0,is_primary INTEGER NOT NULL DEFAULT 0,"
    "is_super_primary INTEGER NOT NULL DEFAULT 0,data_version INTEGER NOT NULL DEFAULT 0,data1 TEXT,data2 TEXT,"
    "data3 TEXT,data4 TEXT,data5 TEXT,data6 TEXT,data7 TEXT,data8 TEXT,data9 TEXT,data10 TEXT,data11 TEXT,"
    "data12 TEXT,data13 TEXT,data14 TEXT,data15 TEXT,data_sync1 TEXT, data_sync2 TEXT, data_sync3 TEXT, "
    "data_sync4 TEXT )";

// The newer raw_contacts adds backup_id, metadata_dirty and the x_ contact counters to the older
// column set.
const char kModernRawContacts[] =
    "CREATE TABLE raw_contacts (_id INTEGER PRIMARY KEY AUTOINCREMENT,account_id INTEGER REFERENCES "
    "accounts(_id),sourceid TEXT,backup_id TEXT,raw_contact_is_read_only INTEGER NOT NULL DEFAULT 0,version "
    "INTEGER NOT NULL DEFAULT 1,dirty INTEGER NOT NULL DEFAULT 0,deleted INTEGER NOT NULL DEFAULT 0,"
    "metadata_dirty INTEGER NOT NULL DEFAULT 0,contact_id INTEGER REFERENCES contacts(_id),aggregation_mode "
    "INTEGER NOT NULL DEFAULT 0,aggregation_needed INTEGER NOT NULL DEFAULT 1,custom_ringtone TEXT,"
    "send_to_voicemail INTEGER NOT NULL DEFAULT 0,x_times_contacted INTEGER NOT NULL DEFAULT 0,"
    "x_last_time_contacted INTEGER,times_contacted INTEGER NOT NULL DEFAULT 0,last_time_contacted INTEGER,"
    "starred INTEGER NOT NULL DEFAULT 0,pinned INTEGER NOT NULL DEFAULT 0,display_name TEXT,display_name_alt "
    "TEXT,display_name_source INTEGER NOT NULL DEFAULT 0,phonetic_name TEXT,phonetic_name_style TEXT,sort_key "
    "TEXT COLLATE PHONEBOOK,phonebook_label TEXT,phonebook_bucket INTEGER,sort_key_alt TEXT COLLATE PHONEBOOK,"
    "phonebook_label_alt TEXT,phonebook_bucket_alt INTEGER,name_verified INTEGER NOT NULL DEFAULT 0,sync1 TEXT, "
    "sync2 TEXT, sync3 TEXT, sync4 TEXT )";

const char kKitKatRawContacts[] =
    "CREATE TABLE raw_contacts (_id INTEGER PRIMARY KEY AUTOINCREMENT,account_id INTEGER REFERENCES "
    "accounts(_id),sourceid TEXT,raw_contact_is_read_only INTEGER NOT NULL DEFAULT 0,version INTEGER NOT NULL "
    "DEFAULT 1,dirty INTEGER NOT NULL DEFAULT 0,deleted INTEGER NOT NULL DEFAULT 0,contact_id INTEGER "
    "REFERENCES contacts(_id),aggregation_mode INTEGER NOT NULL DEFAULT 0,aggregation_needed INTEGER NOT NULL "
    "DEFAULT 1,custom_ringtone TEXT,send_to_voicemail INTEGER NOT NULL DEFAULT 0,times_contacted INTEGER NOT "
    "NULL DEFAULT 0,last_time_contacted INTEGER,starred INTEGER NOT NULL DEFAULT 0,pinned INTEGER NOT NULL "
    "DEFAULT 0,display_name TEXT,display_name_alt TEXT,display_name_source INTEGER NOT NULL DEFAULT 0,"
    "phonetic_name TEXT,phonetic_name_style TEXT,sort_key TEXT COLLATE PHONEBOOK,phonebook_label TEXT,"
    "phonebook_bucket INTEGER,sort_key_alt TEXT COLLATE PHONEBOOK,phonebook_label_alt TEXT,phonebook_bucket_alt "
    "INTEGER,name_verified INTEGER NOT NULL DEFAULT 0,sync1 TEXT, sync2 TEXT, sync3 TEXT, sync4 TEXT )";

// The older accounts table stops at data_set; the newer one adds SIM, visibility, sync and default
// columns.
const char kModernAccounts[] =
    "CREATE TABLE accounts (_id INTEGER PRIMARY KEY AUTOINCREMENT,account_name TEXT, account_type TEXT, "
    "data_set TEXT, sim_slot_index INTEGER, sim_ef_type INTEGER, ungrouped_visible INTEGER NOT NULL DEFAULT 0,"
    "should_sync INTEGER NOT NULL DEFAULT 1,x_is_default INTEGER NOT NULL DEFAULT 0)";
const char kKitKatAccounts[] =
    "CREATE TABLE accounts (_id INTEGER PRIMARY KEY AUTOINCREMENT,account_name TEXT, account_type TEXT, "
    "data_set TEXT)";

// Run after the layout-specific tables, because three of these indexes are on data and
// raw_contacts. mimetypes is filled with fixed ids 1 to 11, which data.mimetype_id values point
// to.
const char* const kCommon[] = {
    "CREATE TABLE mimetypes (_id INTEGER PRIMARY KEY AUTOINCREMENT,mimetype TEXT NOT NULL)",
    "CREATE UNIQUE INDEX mime_type ON mimetypes (mimetype)",
    "CREATE INDEX data_raw_contact_id ON data (raw_contact_id)",
    "CREATE INDEX data_mimetype_data1_index ON data (mimetype_id,data1)",
    "CREATE INDEX raw_contact_sort_key1_index ON raw_contacts (sort_key)",
    "CREATE TABLE contacts (_id INTEGER PRIMARY KEY AUTOINCREMENT,name_raw_contact_id INTEGER REFERENCES "
    "raw_contacts(_id),photo_id INTEGER REFERENCES data(_id),photo_file_id INTEGER REFERENCES photo_files(_id),"
    "custom_ringtone TEXT,send_to_voicemail INTEGER NOT NULL DEFAULT 0,times_contacted INTEGER NOT NULL DEFAULT "
    "0,last_time_contacted INTEGER,starred INTEGER NOT NULL DEFAULT 0,pinned INTEGER NOT NULL DEFAULT 0,"
    "has_phone_number INTEGER NOT NULL DEFAULT 0,lookup TEXT,status_update_id INTEGER REFERENCES data(_id),"
    "contact_last_updated_timestamp INTEGER)",
    "INSERT INTO mimetypes (_id, mimetype) VALUES (1,'vnd.android.cursor.item/email_v2'),"
    "(2,'vnd.android.cursor.item/im'),(3,'vnd.android.cursor.item/nickname'),"
    "(4,'vnd.android.cursor.item/organization'),(5,'vnd.android.cursor.item/phone_v2'),"
    "(6,'vnd.android.cursor.item/sip_address'),(7,'vnd.android.cursor.item/name'),"
    "(8,'vnd.android.cursor.item/postal-address_v2'),(9,'vnd.android.cursor.item/identity'),"
    "(10,'vnd.android.cursor.item/photo'),(11,'vnd.android.cursor.item/group_membership')",
};

// Android's sort-key collation exists only on the phone; creating the index
// on sort_key needs some collation of that name.
int Binary(void*, int n1, const void* a, int n2, const void* b) {
  // Plain byte order, with the shorter string first on a common prefix: "ab" against "abc"
  // compares 2 equal bytes and returns 2 - 3 = -1.
  const int c = std::memcmp(a, b, static_cast<size_t>(n1 < n2 ? n1 : n2));
  return c != 0 ? c : n1 - n2;
}

}  // namespace

ContactsDb::ContactsDb(const std::filesystem::path& path, Layout layout, bool createSchema) {
  // u8string yields char8_t text, which is cast to char for SQLite's UTF-8 file name.
  const std::string utf8 = reinterpret_cast<const char*>(path.u8string().c_str());
  // On failure the test is marked failed and no schema is created.
  if (sqlite3_open(utf8.c_str(), &db_) != SQLITE_OK) {
    ADD_FAILURE() << "cannot create " << utf8;
    return;
  }
  // Registered on every open, including when createSchema is false, because a collation exists
  // only on the connection that registers it and an existing file's sort_key index needs it.
  sqlite3_create_collation(db_, "PHONEBOOK", SQLITE_UTF8, nullptr, Binary);
  // Skips syncing to disk after writes, which makes building test files faster at the cost of
  // durability.
  Exec("PRAGMA synchronous=OFF");
  // With createSchema false, the file keeps whatever tables it already has.
  if (!createSchema) return;
  const bool modern = layout == Layout::Modern;
  Exec(modern ? kModernData : kKitKatData);
  Exec(modern ? kModernRawContacts : kKitKatRawContacts);
  Exec(modern ? kModernAccounts : kKitKatAccounts);
  for (const char* sql : kCommon) Exec(sql);
}

ContactsDb::~ContactsDb() { Close(); }

void ContactsDb::Close() {
  // Close can run twice, explicitly and from the destructor; resetting db_ makes the second call
  // do nothing.
  if (db_ != nullptr) sqlite3_close(db_);
  db_ = nullptr;
}

void ContactsDb::Exec(const std::string& sql) {
  char* error = nullptr;
  // A failure is reported but not fatal, so the test keeps running past a bad statement.
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    ADD_FAILURE() << (error ? error : "?") << "\n  in: " << sql;
  }
  // sqlite3_free accepts a null pointer, so a successful run needs no check here.
  sqlite3_free(error);
}

void WriteSlowToReadDb(const std::filesystem::path& path, int contacts) {
  ContactsDb db(path, Layout::Modern);
  // Replaces the full table with the five columns the slow read needs. Dropping the table also
  // drops its sort_key index.
  db.Exec("DROP TABLE raw_contacts");
  db.Exec(
      "CREATE TABLE raw_contacts (_id INTEGER PRIMARY KEY, contact_id INTEGER, display_name_source INTEGER, "
      "deleted INTEGER, account_id INTEGER)");
  // The recursive CTE counts from 1 to contacts and inserts one row per number: _id and contact_id
  // equal to it, display_name_source 40, deleted 0 and account_id 1. For example, contacts = 3
  // gives rows 1, 2 and 3. The base row means that contacts below 1 still inserts row 1.
  db.Exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(contacts) +
          ") INSERT INTO raw_contacts SELECT i, i, 40, 0, 1 FROM n");
  // Declared afterwards (SQLite would compute it for every row it inserts): a
  // virtual column is not stored, so the rows fit the new declaration.
  db.Exec("PRAGMA writable_schema=ON");
  // Each read of display_name builds a zeroblob of about 300000 bytes, hex-encodes it to about
  // 600000 characters and keeps the first 8. Every value is "00000000", yet each row costs real
  // work, and the blob size depends on whether contact_id is odd or even.
  db.Exec(
      "UPDATE sqlite_master SET sql = 'CREATE TABLE raw_contacts (_id INTEGER PRIMARY KEY, contact_id INTEGER, "
      "display_name_source INTEGER, deleted INTEGER, account_id INTEGER, "
      "display_name TEXT AS (substr(hex(zeroblob(300000 + contact_id % 2)), 1, 8)) VIRTUAL)' "
      "WHERE name = 'raw_contacts'");
  // Restores the normal protection of sqlite_master for later statements on this connection.
  db.Exec("PRAGMA writable_schema=OFF");
}

}  // namespace cdv::test
