/*
 * Splits carved lines at their first TAB and counts their CR LF endings. Each appended line
 * becomes a ticked, deleted record that owns a copy of its text.
 */
#include "contacts/carved_records.h"

#include <cstring>

namespace cdv {

std::optional<CarvedLineParts> SplitCarvedLine(const char* line) {
  if (line == nullptr) return std::nullopt;
  const std::string_view text(line);
  const size_t tab = text.find('\t');
  if (tab == std::string_view::npos) return std::nullopt;
  return CarvedLineParts{text.substr(0, tab), text.substr(tab + 1)};
}

size_t CountCarvedLines(std::string_view text) {
  size_t n = 0;
  // Searching again from at + 1 is enough, because one CR LF cannot overlap another.
  for (size_t at = text.find("\r\n"); at != std::string_view::npos; at = text.find("\r\n", at + 1)) ++n;
  return n;
}

ContactRecord* CarvedRecords::Append(std::string_view line) {
  auto carved = std::make_unique<Carved>();
  carved->name = std::make_unique<char[]>(line.size() + 1);
  std::memcpy(carved->name.get(), line.data(), line.size());
  carved->name[line.size()] = '\0';
  ContactRecord& r = carved->record;
  r = ContactRecord{};
  // The id is the count before the push, so the first line gets 0.
  r.id = static_cast<int>(m_records.size());
  r.ticked = 1;
  r.deleted = 1;
  r.name = carved->name.get();
  m_records.push_back(std::move(carved));
  return &r;
}

}  // namespace cdv
