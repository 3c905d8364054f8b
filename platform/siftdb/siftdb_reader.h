#pragma once
// The contacts-database reader: opens contacts2.db through SQLite, read-only,
// and builds the four record lists.
//
//   list 1  one AuxRecord per account
//   list 2  one ContactRecord per raw contact, in row-id order; a raw contact
//           the provider has only flagged deleted (waiting for its account's
//           sync, its rows still present) is listed like any other, with the
//           flag kept in `flaggedDeleted`
//   list 3  one DataRecord per data row, in row-id order
//   list 4  the mimetypes table
//
// Text is converted from the database's UTF-8 to the narrow code page; text
// that is not valid UTF-8 becomes empty, binary values (photos) are null.
//
// A file that is not a contacts database gives empty lists. `raw_contacts`,
// `data`, `mimetypes` (and `accounts`, when present) are read only when they
// are real tables: a view, a virtual table or anything else under those names
// makes the file "not a contacts database". Views and triggers are switched
// off, the schema is not trusted, and every statement runs under a work budget
// and a stop request.
//
// A damaged file (or one whose reading ran out of budget or was stopped) gives
// what could be read, and only rows reachable from a contact that was read:
// data rows whose raw contact was not read are dropped, so no row is shown
// under no one or under the wrong one.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "contacts/contacts_reader.h"
#include "contacts/records.h"
#include "platform/siftdb/record_arena.h"

namespace cdv {

// The work one read may do: SQLite virtual-machine steps, and bytes of the
// text values it keeps (the records hold them; blobs are dropped). A generated
// phone of 200,000 contacts (564,481 data rows, 255 MB) takes 14 million steps
// and 21 MB of text: the budgets are about 30 and 12 times that, so a real
// phone stays far inside them, while a crafted file ends after seconds of work
// and a bounded amount of memory (the 32-bit release has 2 GB in all).
constexpr std::int64_t kReaderStepBudget = 400'000'000;
constexpr std::int64_t kReaderValueByteBudget = 256 * 1024 * 1024;
// No value of a contacts database comes near this (a contact's thumbnail in
// data15 is a few kilobytes); a larger one ends its table's read as damage.
constexpr int kReaderMaxValueBytes = 1024 * 1024;

struct ReadLimits {
  std::int64_t stepBudget = kReaderStepBudget;
  std::int64_t valueByteBudget = kReaderValueByteBudget;
  std::function<bool()> stopRequested;  // asked every few thousand steps; true ends the read
};

struct SiftDbResult {
  ReaderLists lists;
  std::shared_ptr<RecordArena> storage;  // owns every record and string of `lists`
  int contactCount = 0;
  bool opened = false;     // false: not a readable contacts database
  bool cutShort = false;   // damage, the budget or a stop ended a table early
  std::int64_t steps = 0;  // work done, for the benchmark
  std::int64_t valueBytes = 0;
};

SiftDbResult ReadContactsDatabase(const std::string& ansiPath, const ReadLimits& limits = {});

// The reader code linked in directly (native builds, tests, command line):
// each result owns its records.
class LinkedContactsReader : public ContactsReader {
 public:
  ReaderResult Read(const std::string& ansiPath) override;
};

}  // namespace cdv
