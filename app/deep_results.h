#pragma once
// The deep scan's contacts as the results page holds them: one row per
// rebuilt deleted contact, in place of the carved rows, and the earlier
// values of live contacts, shown on their cards. Plain data, no window.
#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "contacts/contacts_export.h"
#include "contacts/list_rows.h"
#include "contacts/loaded_contacts.h"
#include "deepscan/rebuilt_contact.h"
#include "export/export_contact.h"

namespace cdv {

class DeepResults {
 public:
  DeepResults() = default;
  DeepResults(const DeepResults&) = delete;
  DeepResults& operator=(const DeepResults&) = delete;

  // Takes a finished scan's contacts (in the scan's order). Each deleted one
  // gets a record the list points at: deleted, ticked as `ticked`, named
  // with its display name in the narrow code page.
  void Take(std::vector<deep::RebuiltContact> contacts, bool ticked);
  void Clear();

  // A scan has finished since the last load: its rows replace the carved ones.
  bool Active() const { return m_active; }
  std::size_t RowCount() const { return m_rows.size(); }

  // The rebuilt contact behind a row's record; null for any other record.
  const deep::RebuiltContact* ContactOf(const ContactRecord* record) const;
  // Earlier values of the live contact with this raw contact id, in scan order.
  std::vector<const deep::RebuiltContact*> EarlierOf(int rawContactId) const;

  void TickAll(bool on);
  bool AllTicked() const;

  template <class Fn>
  void ForEachRow(Fn&& fn) const {
    for (const auto& row : m_rows) fn(row->record, m_contacts[row->contact]);
  }
  const std::vector<deep::RebuiltContact>& Contacts() const { return m_contacts; }

 private:
  struct Row {
    ContactRecord record{};
    std::unique_ptr<char[]> name;
    std::size_t contact = 0;  // index into m_contacts
  };
  std::vector<deep::RebuiltContact> m_contacts;
  // At stable addresses: list rows point at their records.
  std::vector<std::unique_ptr<Row>> m_rows;
  std::unordered_map<const ContactRecord*, std::size_t> m_contactOfRecord;
  bool m_active = false;
};

// UTF-8 of the scan to the UTF-16 of the window.
std::u16string DeepText(const std::string& utf8);

// The rows after a deep scan: one per rebuilt deleted contact (name, first
// number, company, first address), then the live rows as a load shows them.
std::vector<ListRow> BuildDeepListRows(const LoadedContacts& loaded, const DeepResults& deep);

// "Contacts (N)": the live contacts and the rebuilt deleted ones now shown.
std::u16string DeepContactsLabel(const LoadedContacts& loaded, const DeepResults& deep);

// What Recover writes of the scan, in the scan's order: each ticked deleted
// contact, and the earlier values of each ticked live contact.
std::vector<deep::RebuiltContact> TickedDeepContacts(const LoadedContacts& loaded, const DeepResults& deep);

// contacts.vcf's contacts: the ticked live ones, then `ticked` (from
// TickedDeepContacts; the writer leaves earlier values out).
std::vector<ExportContact> VCardContactsOf(const LoadedContacts& loaded,
                                           const std::vector<deep::RebuiltContact>& ticked);

}  // namespace cdv
