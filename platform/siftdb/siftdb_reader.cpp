#include "platform/siftdb/siftdb_reader.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/codepage.h"
#include "platform/siftdb/sqlite_uri.h"

namespace cdv {
namespace {

// VM steps between two looks at the budget and the stop request.
constexpr int kProgressInterval = 4096;

// The work a read has done, and why it ended early, if it did.
class WorkMeter {
 public:
  explicit WorkMeter(const ReadLimits& limits) : m_limits(limits) {}

  void Attach(sqlite3* db) { sqlite3_progress_handler(db, kProgressInterval, &WorkMeter::OnProgress, this); }
  // Charges the bytes of a text value the records keep.
  void ChargeBytes(int bytes) { m_bytes += bytes; }
  bool Over() const { return m_steps > m_limits.stepBudget || m_bytes > m_limits.valueByteBudget; }
  bool StopRequested() const { return m_limits.stopRequested && m_limits.stopRequested(); }
  std::int64_t steps() const { return m_steps; }
  std::int64_t bytes() const { return m_bytes; }

 private:
  // Non-zero interrupts the running statement (SQLITE_INTERRUPT).
  static int OnProgress(void* self) {
    WorkMeter& meter = *static_cast<WorkMeter*>(self);
    meter.m_steps += kProgressInterval;
    return meter.Over() || meter.StopRequested() ? 1 : 0;
  }

  const ReadLimits& m_limits;
  std::int64_t m_steps = 0;
  std::int64_t m_bytes = 0;
};

class Statement {
 public:
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr); }
  ~Statement() { sqlite3_finalize(m_stmt); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool ok() const { return m_stmt != nullptr; }
  // Stops at the end and at the first error (a damaged page, the budget, a
  // stop): rows read so far stay, and cutShort() tells the two apart.
  bool Next() {
    if (m_stmt == nullptr) return false;
    m_last = sqlite3_step(m_stmt);
    return m_last == SQLITE_ROW;
  }
  bool cutShort() const { return m_last != SQLITE_DONE; }
  int Int(int col) const { return sqlite3_column_int(m_stmt, col); }
  sqlite3_stmt* get() const { return m_stmt; }

 private:
  sqlite3_stmt* m_stmt = nullptr;
  int m_last = SQLITE_DONE;
};

class Connection {
 public:
  explicit Connection(const std::string& uri) {
    if (sqlite3_open_v2(uri.c_str(), &m_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) {
      sqlite3_close(m_db);
      m_db = nullptr;
      return;
    }
    // The schema comes from the file: nothing in it runs code the reader did
    // not ask for. Views and triggers are off, functions in the schema are
    // limited to harmless ones, and the file cannot be written even by SQL.
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_exec(m_db, "PRAGMA trusted_schema=OFF", nullptr, nullptr, nullptr);
    sqlite3_limit(m_db, SQLITE_LIMIT_LENGTH, kReaderMaxValueBytes);
  }
  ~Connection() { sqlite3_close(m_db); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  sqlite3* get() const { return m_db; }

 private:
  sqlite3* m_db = nullptr;
};

// True when `name` is an ordinary table of the file: one schema entry of type
// 'table' with a B-tree of its own (a virtual table has root page 0), and no
// view of the same name.
bool IsRealTable(sqlite3* db, const char* name) {
  Statement entries(db,
                    "SELECT type = 'table' AND rootpage > 0 FROM sqlite_master "
                    "WHERE name = ?1 COLLATE NOCASE AND type IN ('table', 'view')");
  if (!entries.ok()) return false;
  sqlite3_bind_text(entries.get(), 1, name, -1, SQLITE_STATIC);
  int real = 0;
  int all = 0;
  while (entries.Next()) {
    ++all;
    real += entries.Int(0);
  }
  return !entries.cutShort() && all == 1 && real == 1;
}

// Android registers these collations itself (sort keys, localized names). The
// reader never orders by them; the stubs only keep statements that touch such
// columns from failing on an unknown collation.
int BinaryCompare(void*, int n1, const void* a, int n2, const void* b) {
  const int c = std::memcmp(a, b, static_cast<size_t>(n1 < n2 ? n1 : n2));
  return c != 0 ? c : n1 - n2;
}

void RegisterAndroidCollations(sqlite3* db) {
  for (const char* name : {"PHONEBOOK", "LOCALIZED", "UNICODE"}) {
    sqlite3_create_collation(db, name, SQLITE_UTF8, nullptr, BinaryCompare);
  }
}

// A text column converted for the records: null stays null, a blob (a photo)
// is not text and is null too, invalid UTF-8 becomes empty.
char* Text(RecordArena& arena, WorkMeter& meter, sqlite3_stmt* stmt, int col) {
  const int type = sqlite3_column_type(stmt, col);
  if (type == SQLITE_NULL || type == SQLITE_BLOB) return nullptr;
  const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
  if (bytes == nullptr) return nullptr;
  const int size = sqlite3_column_bytes(stmt, col);
  meter.ChargeBytes(size);
  return arena.CopyString(Utf8ToAnsi(std::string_view(bytes, static_cast<size_t>(size))));
}

char* TextOrEmpty(RecordArena& arena, WorkMeter& meter, sqlite3_stmt* stmt, int col) {
  char* text = Text(arena, meter, stmt, col);
  return text != nullptr ? text : arena.CopyString({});
}

bool NonEmptyFile(const std::string& ansiPath) {
  std::FILE* f = std::fopen(ansiPath.c_str(), "rb");
  if (f == nullptr) return false;
  const bool nonEmpty = std::fgetc(f) != EOF;
  std::fclose(f);
  return nonEmpty;
}

// A write-ahead log beside the copy holds the newest changes: read through it
// (read-only) when there is one. Otherwise, or when that fails, open the file
// as immutable: no lock, no journal, no file created beside it.
std::vector<std::string> DatabaseUris(const std::string& ansiPath) {
  const std::string utf8 = Utf16ToUtf8(AnsiToUtf16(ansiPath));
  std::vector<std::string> uris;
  if (NonEmptyFile(ansiPath + "-wal")) uris.push_back(SqliteFileUri(utf8, "mode=ro"));
  uris.push_back(SqliteFileUri(utf8, "immutable=1"));
  return uris;
}

template <class Record>
struct ListBuilder {
  Record* head = nullptr;
  Record* tail = nullptr;
  void Append(Record* r) {
    (tail != nullptr ? tail->next : head) = r;
    tail = r;
  }
};

bool ReadFrom(const std::string& uri, const ReadLimits& limits, SiftDbResult& result) {
  RecordArena& arena = *result.storage;
  Connection db(uri);
  if (db.get() == nullptr) return false;
  WorkMeter meter(limits);
  meter.Attach(db.get());
  RegisterAndroidCollations(db.get());
  for (const char* table : {"raw_contacts", "data", "mimetypes"}) {
    if (!IsRealTable(db.get(), table)) return false;
  }

  Statement contacts(db.get(),
                     "SELECT _id, contact_id, display_name, display_name_source, deleted, account_id "
                     "FROM raw_contacts ORDER BY _id");
  Statement data(db.get(),
                 "SELECT mimetype_id, raw_contact_id, _id, is_primary, is_super_primary, "
                 "data1, data2, data3, data4, data5, data6, data7, data8, data9, data10, "
                 "data11, data12, data13, data14, data15 FROM data ORDER BY _id");
  Statement mimeTypes(db.get(), "SELECT _id, mimetype FROM mimetypes ORDER BY _id");
  if (!contacts.ok() || !data.ok() || !mimeTypes.ok()) return false;
  result.opened = true;

  ListBuilder<ContactRecord> list2;
  std::unordered_set<int> contactIds;
  std::unordered_map<int, int> perAccount;
  while (contacts.Next()) {
    auto* c = arena.New<ContactRecord>();
    c->id = contacts.Int(0);
    c->linkId = contacts.Int(1);
    c->name = TextOrEmpty(arena, meter, contacts.get(), 2);
    c->nameSource = contacts.Int(3);
    c->flaggedDeleted = contacts.Int(4);
    if (sqlite3_column_type(contacts.get(), 5) != SQLITE_NULL) ++perAccount[contacts.Int(5)];
    // A row id read twice (a damaged B-tree can yield one) is one contact.
    if (!contactIds.insert(c->id).second) continue;
    list2.Append(c);
    ++result.contactCount;
  }
  result.cutShort |= contacts.cutShort();

  // Only rows of a contact that was read: with raw_contacts cut short by
  // damage, a row of a lost contact would be shown under no one.
  ListBuilder<DataRecord> list3;
  while (data.Next()) {
    if (contactIds.count(data.Int(1)) == 0) continue;
    auto* d = arena.New<DataRecord>();
    d->mimeTypeId = data.Int(0);
    d->rawContactId = data.Int(1);
    d->dataId = data.Int(2);
    d->isPrimary = data.Int(3);
    d->isSuperPrimary = data.Int(4);
    for (int n = 1; n <= kDataColumnCount; ++n) DataColumn(*d, n) = Text(arena, meter, data.get(), 4 + n);
    list3.Append(d);
  }
  result.cutShort |= data.cutShort();

  ListBuilder<MimeTypeRecord> list4;
  while (mimeTypes.Next()) {
    auto* m = arena.New<MimeTypeRecord>();
    m->id = mimeTypes.Int(0);
    m->mimeType = TextOrEmpty(arena, meter, mimeTypes.get(), 1);
    list4.Append(m);
  }
  result.cutShort |= mimeTypes.cutShort();

  // Accounts are optional: a database without the table simply has no list 1.
  ListBuilder<AuxRecord> list1;
  if (IsRealTable(db.get(), "accounts")) {
    Statement accounts(db.get(), "SELECT _id, account_name, account_type, data_set FROM accounts ORDER BY _id");
    while (accounts.Next()) {
      auto* a = arena.New<AuxRecord>();
      a->id = accounts.Int(0);
      a->accountName = Text(arena, meter, accounts.get(), 1);
      a->accountType = Text(arena, meter, accounts.get(), 2);
      a->dataSet = Text(arena, meter, accounts.get(), 3);
      const auto it = perAccount.find(a->id);
      a->rawContactCount = it == perAccount.end() ? 0 : it->second;
      list1.Append(a);
    }
    result.cutShort |= accounts.ok() && accounts.cutShort();
  }

  result.lists = {list1.head, list2.head, list3.head, list4.head};
  result.steps = meter.steps();
  result.valueBytes = meter.bytes();
  return true;
}

}  // namespace

SiftDbResult ReadContactsDatabase(const std::string& ansiPath, const ReadLimits& limits) {
  SiftDbResult result;
  result.storage = std::make_shared<RecordArena>();
  for (const std::string& uri : DatabaseUris(ansiPath)) {
    if (ReadFrom(uri, limits, result)) break;
  }
  return result;
}

ReaderResult LinkedContactsReader::Read(const std::string& ansiPath) {
  SiftDbResult read = ReadContactsDatabase(ansiPath);
  return {read.lists, std::move(read.storage)};
}

}  // namespace cdv
