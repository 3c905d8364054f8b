#include "tests/deepscan/mini_phone.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

namespace cdvtest {

// A separate, smaller schema that sets its own page size and auto_vacuum. Its data table puts
// hash_id last, after data4, unlike kSchema. Mimetype ids 5 and 7 are the same as kPhone and kName
// below. The live row's _id 4000 is below 4100, the first _id a MiniPhone hands out.
const char kHandBuiltSchema[] =
    "PRAGMA page_size=4096; PRAGMA auto_vacuum=NONE;"
    "CREATE TABLE mimetypes (_id INTEGER PRIMARY KEY AUTOINCREMENT, mimetype TEXT NOT NULL);"
    "INSERT INTO mimetypes VALUES (5,'vnd.android.cursor.item/phone_v2'),(7,'vnd.android.cursor.item/name');"
    "CREATE TABLE data (_id INTEGER PRIMARY KEY AUTOINCREMENT, package_id INTEGER, mimetype_id INTEGER NOT NULL,"
    " raw_contact_id INTEGER NOT NULL, is_read_only INTEGER NOT NULL DEFAULT 0, data1 TEXT, data2 TEXT,"
    " data3 TEXT, data4 TEXT, hash_id TEXT);"
    "CREATE TABLE raw_contacts (_id INTEGER PRIMARY KEY AUTOINCREMENT, display_name TEXT, contact_id INTEGER);"
    "CREATE TABLE phone_lookup (data_id INTEGER NOT NULL, raw_contact_id INTEGER NOT NULL,"
    " normalized_number TEXT NOT NULL, min_match TEXT NOT NULL);"
    "CREATE INDEX data_mimetype_data1_index ON data (mimetype_id,data1);"
    "INSERT INTO raw_contacts VALUES (10, 'Live Person', 10);"
    "INSERT INTO data VALUES (4000, NULL, 5, 10, 0, '555-0000', '2', NULL, NULL, 'aGFzaA==\n');";
namespace {

// Android 13-15 statements (notes: contacts database), without the
// PHONEBOOK collation stock SQLite lacks.
const char kSchema[] =
    "CREATE TABLE mimetypes (_id INTEGER PRIMARY KEY AUTOINCREMENT,mimetype TEXT NOT NULL);"
    "CREATE TABLE data (_id INTEGER PRIMARY KEY AUTOINCREMENT,package_id INTEGER REFERENCES package(_id),"
    "mimetype_id INTEGER REFERENCES mimetype(_id) NOT NULL,raw_contact_id INTEGER REFERENCES raw_contacts(_id) NOT "
    "NULL,hash_id TEXT,is_read_only INTEGER NOT NULL DEFAULT 0,is_primary INTEGER NOT NULL DEFAULT "
    "0,is_super_primary INTEGER NOT NULL DEFAULT 0,data_version INTEGER NOT NULL DEFAULT 0,data1 TEXT,data2 "
    "TEXT,data3 TEXT,data4 TEXT,data5 TEXT,data6 TEXT,data7 TEXT,data8 TEXT,data9 TEXT,data10 TEXT,data11 "
    "TEXT,data12 TEXT,data13 TEXT,data14 TEXT,data15 TEXT,data_sync1 TEXT, data_sync2 TEXT, data_sync3 TEXT, "
    "data_sync4 TEXT, carrier_presence INTEGER NOT NULL DEFAULT 0, is_preferred_phone_account_migration_pending "
    "INTEGER NOT NULL DEFAULT 0, preferred_phone_account_component_name TEXT, preferred_phone_account_id TEXT );"
    "CREATE TABLE raw_contacts (_id INTEGER PRIMARY KEY AUTOINCREMENT,account_id INTEGER REFERENCES "
    "accounts(_id),sourceid TEXT,backup_id TEXT,raw_contact_is_read_only INTEGER NOT NULL DEFAULT 0,version "
    "INTEGER NOT NULL DEFAULT 1,dirty INTEGER NOT NULL DEFAULT 0,deleted INTEGER NOT NULL DEFAULT 0,metadata_dirty "
    "INTEGER NOT NULL DEFAULT 0,contact_id INTEGER REFERENCES contacts(_id),aggregation_mode INTEGER NOT NULL "
    "DEFAULT 0,aggregation_needed INTEGER NOT NULL DEFAULT 1,custom_ringtone TEXT,send_to_voicemail INTEGER NOT "
    "NULL DEFAULT 0,x_times_contacted INTEGER NOT NULL DEFAULT 0,x_last_time_contacted INTEGER,times_contacted "
    "INTEGER NOT NULL DEFAULT 0,last_time_contacted INTEGER,starred INTEGER NOT NULL DEFAULT 0,pinned INTEGER NOT "
    "NULL DEFAULT 0,display_name TEXT,display_name_alt TEXT,display_name_source INTEGER NOT NULL DEFAULT "
    "0,phonetic_name TEXT,phonetic_name_style TEXT,sort_key TEXT,phonebook_label TEXT,phonebook_bucket "
    "INTEGER,sort_key_alt TEXT,phonebook_label_alt TEXT,phonebook_bucket_alt INTEGER,name_verified INTEGER NOT "
    "NULL DEFAULT 0,sync1 TEXT, sync2 TEXT, sync3 TEXT, sync4 TEXT );"
    "CREATE TABLE contacts (_id INTEGER PRIMARY KEY AUTOINCREMENT,name_raw_contact_id INTEGER REFERENCES "
    "raw_contacts(_id),photo_id INTEGER REFERENCES data(_id),photo_file_id INTEGER REFERENCES "
    "photo_files(_id),custom_ringtone TEXT,send_to_voicemail INTEGER NOT NULL DEFAULT 0,x_times_contacted INTEGER "
    "NOT NULL DEFAULT 0,x_last_time_contacted INTEGER,times_contacted INTEGER NOT NULL DEFAULT "
    "0,last_time_contacted INTEGER,starred INTEGER NOT NULL DEFAULT 0,pinned INTEGER NOT NULL DEFAULT "
    "0,has_phone_number INTEGER NOT NULL DEFAULT 0,lookup TEXT,status_update_id INTEGER REFERENCES "
    "data(_id),contact_last_updated_timestamp INTEGER);"
    "CREATE TABLE phone_lookup (data_id INTEGER REFERENCES data(_id) NOT NULL,raw_contact_id INTEGER REFERENCES "
    "raw_contacts(_id) NOT NULL,normalized_number TEXT NOT NULL,min_match TEXT NOT NULL);"
    "CREATE TABLE deleted_contacts (contact_id INTEGER PRIMARY KEY,contact_deleted_timestamp INTEGER NOT NULL "
    "default 0);"
    "CREATE INDEX data_raw_contact_id ON data (raw_contact_id);"
    "CREATE INDEX data_mimetype_data1_index ON data (mimetype_id,data1);"
    "INSERT INTO mimetypes (_id, mimetype) VALUES (1,'vnd.android.cursor.item/email_v2'),"
    "(4,'vnd.android.cursor.item/organization'),(5,'vnd.android.cursor.item/phone_v2'),"
    "(7,'vnd.android.cursor.item/name');";

// These must match the mimetype ids that kSchema inserts; otherwise data rows would name a
// mimetype whose row is another kind or does not exist.
constexpr int kEmail = 1, kOrganization = 4, kPhone = 5, kName = 7;

// Makes an SQL string literal by doubling each single quote, so O'Neil becomes 'O''Neil'. Values
// are spliced into the statement text rather than bound, so every text value goes through this.
std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("''") : std::string(1, c);
  return q + "'";
}

// Keeps only 0-9, so "+1 206-555-1520" becomes "12065551520". The '+', '*' and '#' characters are
// dropped, and the result is what phone_lookup.normalized_number receives here.
std::string Digits(const std::string& number) {
  std::string d;
  for (char c : number)
    if (c >= '0' && c <= '9') d += c;
  return d;
}

}  // namespace

// Throws runtime_error if the file cannot be opened.
MiniPhone::MiniPhone(const std::string& path, const std::string& pragmas) {
  if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) throw std::runtime_error("cannot open " + path);
  exec(pragmas);
  exec(kSchema);
}

MiniPhone::~MiniPhone() { sqlite3_close(db_); }

// sqlite3_exec runs every ';'-separated statement in order, so statements before a failing one
// stay applied. The error text is copied before sqlite3_free releases it. Only the first 80
// characters of the SQL go into the exception.
void MiniPhone::exec(const std::string& sql) {
  char* error = nullptr;
  const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error);
  const std::string message = error ? error : "";
  sqlite3_free(error);
  if (rc != SQLITE_OK) throw std::runtime_error("SQL failed: " + message + " in " + sql.substr(0, 80));
}

// values[i] goes to column data(i+1), and an empty value is skipped, leaving that column NULL. For
// example, an organization's {company, "1", "", title} fills data1, data2 and data4. Each row gets
// the same fixed base64 hash_id, which ends in a newline. The _ids run 4100, 4103, 4106 and so on.
void MiniPhone::insertData(int64_t rawContactId, int mimetype, const std::vector<std::string>& values) {
  std::string columns = "_id, mimetype_id, raw_contact_id, hash_id", list;
  const int64_t id = nextDataId_;
  nextDataId_ += 3;  // ids with gaps, as on a phone in use
  list = std::to_string(id) + "," + std::to_string(mimetype) + "," + std::to_string(rawContactId) +
         ",'c2FtcGxlIGhhc2ggdmFsdWUgYmFzZTY0PQ==\n'";
  for (size_t i = 0; i < values.size(); ++i) {
    if (values[i].empty()) continue;
    columns += ",data" + std::to_string(i + 1);
    list += "," + Quote(values[i]);
  }
  exec("INSERT INTO data (" + columns + ") VALUES (" + list + ")");
  // Only phone rows get a phone_lookup row. Its rowid is set equal to the data _id, so both tables
  // hold rowids in the thousands.
  if (mimetype == kPhone) {
    // min_match: the last seven digits, reversed (PhoneNumberUtils.toCallerIDMinMatch).
    // Row ids in the thousands, as on a phone in use: a freed cell's
    // freeblock header then overwrites its prefix and header-length byte only.
    const std::string digits = Digits(values[0]);
    // Reverses up to the last seven digits. For "12065551520" this gives "0251555". A number with
    // fewer digits is reversed whole, so "112" becomes "211", and an empty number gives an empty
    // min_match.
    const std::string minMatch(digits.rbegin(), digits.rbegin() + std::min<size_t>(digits.size(), 7));
    exec("INSERT INTO phone_lookup (rowid, data_id, raw_contact_id, normalized_number, min_match) VALUES (" +
         std::to_string(id) + "," + std::to_string(id) + "," + std::to_string(rawContactId) + "," + Quote(digits) +
         "," + Quote(minMatch) + ")");
  }
}

// The contact _id, raw contact _id and contact_id are all rawContactId, and the lookup key is "0r"
// followed by that id. A name data row is written only when given or family is set, and an
// organization row only when company or title is set. Phone and e-mail types go to data2 as text.
void MiniPhone::add(const PhoneContact& c) {
  const std::string id = std::to_string(c.rawContactId);
  exec("INSERT INTO contacts (_id, name_raw_contact_id, lookup) VALUES (" + id + "," + id + ",'0r" + id + "')");
  exec("INSERT INTO raw_contacts (_id, contact_id, display_name, display_name_source, sort_key) VALUES (" + id + "," +
       id + "," + Quote(c.name) + ",40," + Quote(c.name) + ")");
  if (!c.given.empty() || !c.family.empty()) insertData(c.rawContactId, kName, {c.name, c.given, c.family});
  for (const auto& [number, type] : c.phones) insertData(c.rawContactId, kPhone, {number, std::to_string(type)});
  for (const auto& [address, type] : c.emails) insertData(c.rawContactId, kEmail, {address, std::to_string(type)});
  if (!c.company.empty() || !c.title.empty()) insertData(c.rawContactId, kOrganization, {c.company, "1", "", c.title});
}

// INSERT OR REPLACE means removing the same id twice keeps one deleted_contacts row, with the
// later timestamp. phone_lookup rows go before their data rows, and raw_contacts last.
void MiniPhone::remove(int64_t rawContactId, int64_t deletedAtMs) {
  const std::string id = std::to_string(rawContactId);
  exec(
      "BEGIN;"
      "INSERT OR REPLACE INTO deleted_contacts VALUES (" +
      id + "," + std::to_string(deletedAtMs) +
      ");"
      "DELETE FROM contacts WHERE _id=" +
      id +
      ";"
      "DELETE FROM phone_lookup WHERE raw_contact_id=" +
      id +
      ";"
      "DELETE FROM data WHERE raw_contact_id=" +
      id +
      ";"
      "DELETE FROM raw_contacts WHERE _id=" +
      id +
      ";"
      "COMMIT;");
}

// The copy is always named contacts2.db inside `folder`. Any of the three files that does not
// exist is skipped without error, the main file included. Existing copies are overwritten.
std::string CopyWithCompanions(const std::string& db, const std::string& folder) {
  namespace fs = std::filesystem;
  const fs::path to = fs::path(folder) / "contacts2.db";
  fs::create_directories(folder);
  for (const char* suffix : {"", "-wal", "-journal"}) {
    const fs::path from = db + suffix;
    if (fs::exists(from)) fs::copy_file(from, to.string() + suffix, fs::copy_options::overwrite_existing);
  }
  return to.string();
}

// For n = 520 the number is "+1 206-555-1520" (type 2) and the e-mail has type 1. n % 9000 keeps
// the last group at four digits for ids from 0 up. company and title are empty, so add writes no
// organization row.
PhoneContact SampleContact(int64_t n) {
  const std::string k = std::to_string(n);
  return {n,
          "Given" + k + " Family" + k,
          "Given" + k,
          "Family" + k,
          {{"+1 206-555-" + std::to_string(1000 + n % 9000), 2}},
          {{"person" + k + "@mail.example", 1}},
          "",
          ""};
}

// Returns the first match from a linear scan. A contact without a rawContactId never matches, and
// the pointer is valid only while `contacts` is unchanged.
const cdv::deep::RebuiltContact* Find(const std::vector<cdv::deep::RebuiltContact>& contacts, int64_t id) {
  for (const cdv::deep::RebuiltContact& c : contacts)
    if (c.rawContactId == id) return &c;
  return nullptr;
}

// Compares whole strings exactly; a prefix such as "phone_lookup" does not match
// "phone_lookup:gap".
bool HasSource(const cdv::deep::RebuiltContact& contact, const std::string& source) {
  return std::find(contact.sources.begin(), contact.sources.end(), source) != contact.sources.end();
}

// Passing nullopt for one form gives a piece that carries only the other form, the shape of an
// entry from one of phone_lookup's indexes.
cdv::deep::LinkPiece Lookup(int64_t dataId, int64_t raw, const char* source, std::optional<std::string> normalized,
                            std::optional<std::string> minMatch) {
  cdv::deep::LinkPiece link{dataId, raw, source};
  link.normalizedNumber = std::move(normalized);
  link.minMatch = std::move(minMatch);
  return link;
}

}  // namespace cdvtest
