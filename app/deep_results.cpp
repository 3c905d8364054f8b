#include "app/deep_results.h"

#include <cstring>

#include "base/codepage.h"
#include "contacts/list_walk.h"
#include "export/collect_contacts.h"

namespace cdv {

void DeepResults::Take(std::vector<deep::RebuiltContact> contacts, bool ticked) {
  Clear();
  m_contacts = std::move(contacts);
  m_active = true;
  for (std::size_t i = 0; i < m_contacts.size(); ++i) {
    if (m_contacts[i].kind != deep::RebuiltKind::kDeleted) continue;
    auto row = std::make_unique<Row>();
    const std::string name = Utf8ToAnsi(m_contacts[i].name);
    row->name = std::make_unique<char[]>(name.size() + 1);
    std::memcpy(row->name.get(), name.c_str(), name.size() + 1);
    row->record.id = static_cast<int>(m_rows.size()) + 1;
    row->record.deleted = 1;
    row->record.name = row->name.get();
    row->contact = i;
    SetTicked(row->record, ticked);
    m_contactOfRecord.emplace(&row->record, i);
    m_rows.push_back(std::move(row));
  }
}

void DeepResults::Clear() {
  m_contactOfRecord.clear();
  m_rows.clear();
  m_contacts.clear();
  m_active = false;
}

const deep::RebuiltContact* DeepResults::ContactOf(const ContactRecord* record) const {
  const auto it = m_contactOfRecord.find(record);
  return it == m_contactOfRecord.end() ? nullptr : &m_contacts[it->second];
}

std::vector<const deep::RebuiltContact*> DeepResults::EarlierOf(int rawContactId) const {
  std::vector<const deep::RebuiltContact*> out;
  for (const deep::RebuiltContact& c : m_contacts) {
    if (c.kind == deep::RebuiltKind::kEarlier && c.rawContactId && *c.rawContactId == rawContactId) {
      out.push_back(&c);
    }
  }
  return out;
}

void DeepResults::TickAll(bool on) {
  for (auto& row : m_rows) SetTicked(row->record, on);
}

bool DeepResults::AllTicked() const {
  for (const auto& row : m_rows) {
    if (!IsTicked(row->record)) return false;
  }
  return true;
}

std::u16string DeepText(const std::string& utf8) { return AnsiToUtf16(Utf8ToAnsi(utf8)); }

std::vector<ListRow> BuildDeepListRows(const LoadedContacts& loaded, const DeepResults& deep) {
  std::vector<ListRow> rows;
  rows.reserve(deep.RowCount());
  deep.ForEachRow([&](ContactRecord& record, const deep::RebuiltContact& c) {
    ListRow row;
    row.name = DeepText(c.name);
    if (!c.phones.empty()) row.phone = DeepText(c.phones.front().number);
    if (c.company) row.company = DeepText(*c.company);
    if (!c.emails.empty()) row.email = DeepText(c.emails.front().address);
    row.record = &record;
    row.checked = IsTicked(record);
    rows.push_back(std::move(row));
  });
  // The live rows as a load shows them; the carved rows give way.
  for (ListRow& row : BuildListRows(loaded, std::string())) {
    if (row.record != nullptr && row.record->deleted == 0) rows.push_back(std::move(row));
  }
  return rows;
}

std::u16string DeepContactsLabel(const LoadedContacts& loaded, const DeepResults& deep) {
  const std::size_t shown = CountRecords(loaded.lists.contacts) + deep.RowCount();
  return u"Contacts (" + AnsiToUtf16(std::to_string(shown)) + u")";
}

std::vector<deep::RebuiltContact> TickedDeepContacts(const LoadedContacts& loaded, const DeepResults& deep) {
  std::unordered_map<const deep::RebuiltContact*, bool> deletedTicked;
  deep.ForEachRow([&](ContactRecord& record, const deep::RebuiltContact& c) { deletedTicked[&c] = IsTicked(record); });
  std::unordered_map<int, bool> liveTicked;
  ForEachRecord(loaded.lists.contacts, [&](ContactRecord& c) {
    bool& ticked = liveTicked[c.id];
    ticked = ticked || IsTicked(c);
  });

  std::vector<deep::RebuiltContact> out;
  for (const deep::RebuiltContact& c : deep.Contacts()) {
    bool wanted = false;
    if (c.kind == deep::RebuiltKind::kDeleted) {
      const auto it = deletedTicked.find(&c);
      wanted = it != deletedTicked.end() && it->second;
    } else if (c.rawContactId) {
      const auto it = liveTicked.find(static_cast<int>(*c.rawContactId));
      wanted = it != liveTicked.end() && it->second;
    }
    if (wanted) out.push_back(c);
  }
  return out;
}

std::vector<ExportContact> VCardContactsOf(const LoadedContacts& loaded,
                                           const std::vector<deep::RebuiltContact>& ticked) {
  std::vector<ExportContact> contacts = CollectLiveContacts(loaded);
  for (ExportContact& c : CollectRebuiltContacts(ticked)) contacts.push_back(std::move(c));
  return contacts;
}

}  // namespace cdv
