/*
 * Sets the tick of every loaded record, or, while a load runs, holds back the last requested tick
 * until LoadFinished applies it.
 */
#include "contacts/record_ticks.h"

#include "contacts/list_walk.h"

namespace cdv {

void TickEveryRecord(LoadedContacts& loaded, bool on) {
  ForEachRecord(loaded.lists.aux, [&](AuxRecord& r) { SetTicked(r, on); });
  ForEachRecord(loaded.lists.contacts, [&](ContactRecord& r) { SetTicked(r, on); });
  loaded.carved.ForEach([&](ContactRecord& r) { SetTicked(r, on); });
}

void TickAllRecords::LoadStarted() {
  m_loading = true;
  m_noted.reset();
}

void TickAllRecords::Tick(LoadedContacts& loaded, bool on) {
  if (m_loading) {
    m_noted = on;
    return;
  }
  TickEveryRecord(loaded, on);
}

bool TickAllRecords::LoadFinished(LoadedContacts& loaded) {
  m_loading = false;
  // If no tick was noted during the load, no record is touched and true is reported, because
  // loading ticks every record it loads.
  if (!m_noted) return true;
  const bool on = *m_noted;
  m_noted.reset();
  TickEveryRecord(loaded, on);
  return on;
}

}  // namespace cdv
