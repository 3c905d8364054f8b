#pragma once
// What a record of one table or index looks like: its columns from the
// CREATE statement in sqlite_master, the value classes each column may hold,
// and what the live rows showed (record widths, the usual serial type of each
// column). The recogniser matches records against it.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cdv::deep {

// Value classes of serial types, as bits.
enum : uint8_t {
  kClassNull = 1,
  kClassInt = 2,    // serial types 1-6, 8, 9
  kClassReal = 4,   // 7
  kClassText = 8,   // odd, 13 and up
  kClassBlob = 16,  // even, 12 and up
};
// 0 for the reserved 10 and 11.
inline uint8_t SerialTypeClass(uint64_t t) {
  if (t == 0) return kClassNull;
  if (t <= 6 || t == 8 || t == 9) return kClassInt;
  if (t == 7) return kClassReal;
  if (t < 12) return 0;
  return (t & 1) ? kClassText : kClassBlob;
}

struct TableShape {
  std::string name;
  bool isIndex = false;
  std::vector<std::string> columns;  // an index: its columns, then the table's rowid
  std::vector<uint8_t> allowed;      // classes each column may hold
  int rowidColumn = -1;              // the INTEGER PRIMARY KEY column, stored as NULL
  uint32_t minWidth = 0;             // fewest columns a record may carry (older rows before ALTER TABLE ADD)
  // Learnt from live rows: how many records had each width, and the serial
  // type seen most for each column (standing in for header bytes a freeblock
  // header overwrote).
  std::map<uint32_t, int64_t> widthsSeen;
  std::vector<uint64_t> usualType;

  uint32_t maxWidth() const { return static_cast<uint32_t>(columns.size()); }
  int column(std::string_view columnName) const;  // -1 when absent
};

// CREATE TABLE text from sqlite_master; nothing for a statement that is not a
// plain CREATE TABLE with a column list (a view, CREATE TABLE ... AS, virtual
// tables).
std::optional<TableShape> ParseCreateTable(std::string_view name, std::string_view sql);
// CREATE INDEX text over `table`; nothing for expressions or unknown columns.
std::optional<TableShape> ParseCreateIndex(std::string_view name, std::string_view sql, const TableShape& table);

// Counts live records into widthsSeen and usualType. The usual types stand
// in for the first few header bytes only, and a sample of rows shows them.
class ShapeLearner {
 public:
  static constexpr size_t kColumns = 4;   // a freeblock header covers at most this many header bytes
  static constexpr int64_t kRows = 4096;  // rows sampled

  explicit ShapeLearner(TableShape& shape) : m_shape(shape), m_counts(kColumns) {}
  bool wantsMore() const { return m_rows < kRows; }
  void add(const std::vector<uint64_t>& serialTypes);
  void finish();  // writes usualType

 private:
  TableShape& m_shape;
  std::vector<std::map<uint64_t, int64_t>> m_counts;
  int64_t m_rows = 0;
};

}  // namespace cdv::deep
