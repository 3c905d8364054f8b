#pragma once
// A small contacts2.db written by SQLite itself with Android's statements for
// the tables the deep scan reads, and contacts added and deleted the way the
// contacts provider does it. The connection stays open, so a copy taken while
// it is open keeps the -wal and -journal as a phone leaves them.
#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "deepscan/pieces.h"
#include "deepscan/rebuilt_contact.h"

namespace cdvtest {

struct PhoneContact {
  int64_t rawContactId;
  std::string name, given, family;
  std::vector<std::pair<std::string, int>> phones;  // number, Phone.TYPE
  std::vector<std::pair<std::string, int>> emails;  // address, Email.TYPE
  std::string company, title;
};

class MiniPhone {
 public:
  // `pragmas` run before the schema (page size, journal mode, secure_delete).
  MiniPhone(const std::string& path, const std::string& pragmas);
  ~MiniPhone();
  MiniPhone(const MiniPhone&) = delete;
  MiniPhone& operator=(const MiniPhone&) = delete;

  void exec(const std::string& sql);
  void add(const PhoneContact& contact);
  // The provider's delete: deleted_contacts row, then contacts, lookups, data
  // and raw_contacts rows go.
  void remove(int64_t rawContactId, int64_t deletedAtMs);
  // data _id of the next row added.
  int64_t nextDataId() const { return nextDataId_; }

 private:
  void insertData(int64_t rawContactId, int mimetype, const std::vector<std::string>& values);

  sqlite3* db_ = nullptr;
  int64_t nextDataId_ = 4100;
};

// For pages built by hand: a small Android `data` table that gained hash_id in
// an upgrade, raw_contacts, phone_lookup and data_mimetype_data1_index, with
// one live contact (raw contact 10, its number in data row 4000).
extern const char kHandBuiltSchema[];

// Copies `db` and its -wal and -journal (those that exist) into `folder`;
// returns the copy's path.
std::string CopyWithCompanions(const std::string& db, const std::string& folder);

// A contact with a name, numbers and e-mails made from `n`, for bulk fills.
PhoneContact SampleContact(int64_t rawContactId);

// The rebuilt contact with raw_contact_id `id`, or null.
const cdv::deep::RebuiltContact* Find(const std::vector<cdv::deep::RebuiltContact>& contacts, int64_t id);
// True when `source` ("table:place") is among the contact's sources.
bool HasSource(const cdv::deep::RebuiltContact& contact, const std::string& source);

// A phone_lookup piece: a row (both forms of the number) or an entry of one
// of its indexes (one form).
cdv::deep::LinkPiece Lookup(int64_t dataId, int64_t raw, const char* source, std::optional<std::string> normalized,
                            std::optional<std::string> minMatch);

}  // namespace cdvtest
