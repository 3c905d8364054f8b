/*
 * Indexes data rows by raw contact id. One pass collects pointers, and a stable sort keeps list
 * order within each id. Lookups then binary-search that vector.
 */
#include "contacts/contact_data_index.h"

#include <algorithm>

#include "contacts/list_walk.h"

namespace cdv {

ContactDataIndex::ContactDataIndex(DataRecord* head) {
  ForEachRecord(head, [&](DataRecord& row) { m_rows.emplace_back(row.rawContactId, &row); });
  std::stable_sort(m_rows.begin(), m_rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
}

ContactDataIndex::Range ContactDataIndex::RowsOf(int rawContactId) const {
  const auto range = std::equal_range(m_rows.begin(), m_rows.end(), std::pair<int, DataRecord*>(rawContactId, nullptr),
                                      [](const auto& a, const auto& b) { return a.first < b.first; });
  // Turns the iterators into pointers into the vector, which is never changed after construction.
  return {m_rows.data() + (range.first - m_rows.begin()), m_rows.data() + (range.second - m_rows.begin())};
}

}  // namespace cdv
