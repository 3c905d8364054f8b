#pragma once
// Test databases: a real SQLite file whose schema the engine's preparation
// reads, with the data table's pages then replaced by hand-built ones.
#include <cstdint>
#include <string>

#include "tests/contacts/temp_folder.h"
#include "tests/recovery/page_builder.h"

namespace cdvtest {

// The shared temporary folder, its path as text as the SQLite-facing helpers
// here take it.
class TempDir {
 public:
  std::string path() const { return m_folder.path().u8string(); }
  std::string file(const std::string& name) const { return m_folder.file(name); }

 private:
  cdv::test::TempFolder m_folder{"cdv-recovery"};
};

// The table used by the hand-built pages: 7 columns, raw_contact_id at 3 and
// data1 at 5, as in Android's layout with fewer columns.
extern const char kSmallDataTable[];

// Runs SQL on a new or existing database file; throws with SQLite's message.
void ExecSql(const std::string& path, const std::string& sql);
// The rootpage column of sqlite_master for one table.
uint32_t RootPageOf(const std::string& path, const std::string& table);

// Writes a page image at its place in the file, extending the file if needed.
void WritePage(const std::string& path, uint32_t pageSize, uint32_t page, const Bytes& image);
void WriteFile(const std::string& path, const Bytes& bytes);
Bytes ReadFile(const std::string& path);

// The engine's carved text for a file, contacts kind.
std::string CarveContacts(const std::string& path);

}  // namespace cdvtest
