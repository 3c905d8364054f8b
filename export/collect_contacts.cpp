/*
 * Gathers the contacts an export writes into ExportContact values with UTF-8 text. Live contacts
 * come from the ticked records of list 2: the mimetype names of list 4 are mapped by id once, the
 * data index yields each contact's rows, and AddRow sorts each row by its mimetype into name,
 * organization, phone or e-mail fields. Carved lines are split at their TAB into a name and one
 * untyped number, and rebuilt contacts are copied field by field.
 */
#include "export/collect_contacts.h"

#include <cstring>
#include <unordered_map>

#include "contacts/carved_records.h"
#include "contacts/contact_data_index.h"
#include "contacts/display_names.h"
#include "contacts/list_walk.h"
#include "contacts/mime_types.h"
#include "contacts/type_labels.h"
#include "base/codepage.h"

namespace cdv {
namespace {

// Compared by exact string before KindOfMimeType is asked, so structured-name rows fill given and
// family instead.
constexpr char kStructuredNameMimeType[] = "vnd.android.cursor.item/name";
constexpr char kUnknownHalf[] = "N/A";  // the carved text's mark for a missing half

// Record text is in the narrow code page; the writers take UTF-8.
std::string Utf8Of(const char* text) { return Utf16ToUtf8(Widen(text)); }

// Null and "" both give nothing, so an empty column never becomes a present but empty value.
std::optional<std::string> NonEmpty(const char* text) {
  if (text == nullptr || *text == '\0') return std::nullopt;
  return Utf8Of(text);
}

// The mimetype string of each id; the first record of list 4 with an id wins,
// as it does for the list and the export.
class MimeTypeNames {
 public:
  // emplace keeps an existing key, so a later record with the same id is ignored; the map holds
  // the records' own text pointers and is only usable while those records are.
  explicit MimeTypeNames(MimeTypeRecord* head) {
    ForEachRecord(head, [&](MimeTypeRecord& m) { m_names.emplace(m.id, m.mimeType); });
  }
  // nullptr when no record carries the row's id; AddRow checks for it before its own comparison.
  const char* Of(const DataRecord& row) const {
    const auto it = m_names.find(row.mimeTypeId);
    return it == m_names.end() ? nullptr : it->second;
  }

 private:
  std::unordered_map<int, const char*> m_names;
};

// A missing data2 gives no type at all, which stays distinct from a read code of 0.
std::optional<int> TypeCodeOf(const char* data2) {
  if (data2 == nullptr) return std::nullopt;
  return ReadTypeCode(data2);
}

// Given, family and organization keep the first value found; phones and e-mails pile up in row
// order.
void AddRow(ExportContact& contact, const DataRecord& row, const char* mimeType) {
  if (mimeType != nullptr && std::strcmp(mimeType, kStructuredNameMimeType) == 0) {
    if (!contact.given) contact.given = NonEmpty(row.data2);
    if (!contact.family) contact.family = NonEmpty(row.data3);
    return;
  }
  const RowKind kind = KindOfMimeType(mimeType);
  if (kind == RowKind::Other) return;
  const std::optional<std::string> value = NonEmpty(row.data1);
  if (kind == RowKind::Organization) {
    // A first organization row with both data1 and data4 empty leaves both unset, so the next
    // organization row is still taken.
    if (contact.company || contact.title) return;
    contact.company = value;
    contact.title = NonEmpty(row.data4);
    return;
  }
  // Phone and e-mail rows without data1 are dropped before their type is read.
  if (!value) return;
  const std::optional<int> type = TypeCodeOf(row.data2);
  // Code 0 only picks the label when no type was read; the stored type stays empty.
  const int code = type.value_or(0);
  if (kind == RowKind::Phone) {
    // Phone.LABEL (data3) names a custom type (code 0).
    std::string label = Utf16ToUtf8(PhoneTypeLabel(code));
    // The custom label replaces the standard one only for a read code of 0 with data3 present; a
    // row without data2 keeps the code-0 label.
    if (type && code == 0 && row.data3 != nullptr) label = Utf8Of(row.data3);
    contact.phones.push_back({*value, type, label});
  } else {
    // Every kind other than Other, Organization and Phone is stored as an address, with no custom
    // label read.
    contact.emails.push_back({*value, type, Utf16ToUtf8(EmailTypeLabel(code))});
  }
}

}  // namespace

std::vector<ExportContact> CollectLiveContacts(const LoadedContacts& loaded) {
  const MimeTypeNames mimeTypes(loaded.lists.mimeTypes);
  const ContactDataIndex data(loaded.lists.data);
  std::vector<ExportContact> out;
  ForEachRecord(loaded.lists.contacts, [&](ContactRecord& c) {
    if (!IsTicked(c)) return;
    ExportContact contact;
    contact.name = Utf8Of(c.name);
    for (const auto& entry : data.RowsOf(c.id)) AddRow(contact, *entry.second, mimeTypes.Of(*entry.second));
    out.push_back(std::move(contact));
  });
  return out;
}

// Example: "Anna" TAB "0123" gives name Anna and phone 0123 with no type and an empty label; "N/A"
// TAB "0123" leaves the name empty; a line with no TAB is skipped.
std::vector<ExportContact> CollectCarvedContacts(const LoadedContacts& loaded) {
  std::vector<ExportContact> out;
  loaded.carved.ForEach([&](ContactRecord& c) {
    if (!IsTicked(c)) return;
    const auto parts = SplitCarvedLine(c.name);
    if (!parts) return;
    ExportContact contact;
    contact.state = ContactState::kDeleted;
    // Carved text is in the narrow code page, as record text is.
    if (parts->name != kUnknownHalf) contact.name = Utf16ToUtf8(AnsiToUtf16(parts->name));
    if (parts->number != kUnknownHalf && !parts->number.empty()) {
      contact.phones.push_back({Utf16ToUtf8(AnsiToUtf16(parts->number)), std::nullopt, {}});
    }
    out.push_back(std::move(contact));
  });
  return out;
}

std::vector<ExportContact> CollectRebuiltContacts(const std::vector<deep::RebuiltContact>& rebuilt) {
  std::vector<ExportContact> out;
  out.reserve(rebuilt.size());
  for (const deep::RebuiltContact& r : rebuilt) {
    ExportContact contact;
    // Any kind other than kEarlier becomes kDeleted.
    contact.state = r.kind == deep::RebuiltKind::kEarlier ? ContactState::kEarlier : ContactState::kDeleted;
    contact.name = r.name;
    contact.given = r.given;
    contact.family = r.family;
    contact.phones = r.phones;
    contact.emails = r.emails;
    contact.company = r.company;
    contact.title = r.title;
    out.push_back(std::move(contact));
  }
  return out;
}

}  // namespace cdv
