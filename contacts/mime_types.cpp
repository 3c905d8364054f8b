/*
 * Sorts data rows into the three kinds the views use, through their mimetype id in list 4, either
 * by walking the list or with a MimeTypeIndex built once. FindMimeType and FindLastMimeType differ
 * only when an id repeats.
 */
#include "contacts/mime_types.h"

#include <cstring>

#include "contacts/list_walk.h"

namespace cdv {

RowKind KindOfMimeType(const char* mimeType) {
  if (mimeType == nullptr) return RowKind::Other;
  if (std::strcmp(mimeType, kPhoneMimeType) == 0) return RowKind::Phone;
  if (std::strcmp(mimeType, kEmailMimeType) == 0) return RowKind::Email;
  if (std::strcmp(mimeType, kOrganizationMimeType) == 0) return RowKind::Organization;
  return RowKind::Other;
}

const char* FindMimeType(const DataRecord& row, MimeTypeRecord* head) {
  const char* found = nullptr;
  ForEachRecord(head, [&](MimeTypeRecord& m) {
    // The walk goes on past non-matching records and stops at the first match.
    if (m.id != row.mimeTypeId) return true;
    found = m.mimeType;
    return false;
  });
  return found;
}

const char* FindLastMimeType(const DataRecord& row, MimeTypeRecord* head) {
  const char* found = nullptr;
  ForEachRecord(head, [&](MimeTypeRecord& m) {
    if (m.id == row.mimeTypeId) found = m.mimeType;
  });
  return found;
}

MimeTypeIndex::MimeTypeIndex(MimeTypeRecord* head) {
  // emplace keeps the first record for an id, so the index agrees with FindMimeType rather than
  // with FindLastMimeType.
  ForEachRecord(head, [&](MimeTypeRecord& m) { m_kinds.emplace(m.id, KindOfMimeType(m.mimeType)); });
}

RowKind MimeTypeIndex::KindOf(const DataRecord& row) const {
  const auto it = m_kinds.find(row.mimeTypeId);
  return it == m_kinds.end() ? RowKind::Other : it->second;
}

}  // namespace cdv
