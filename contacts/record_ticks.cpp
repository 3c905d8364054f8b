#include "contacts/record_ticks.h"

#include "contacts/list_walk.h"

namespace cdv {

void TickEveryRecord(LoadedContacts& loaded, bool on) {
  ForEachRecord(loaded.lists.aux, [&](AuxRecord& r) { SetTicked(r, on); });
  ForEachRecord(loaded.lists.contacts, [&](ContactRecord& r) { SetTicked(r, on); });
  loaded.carved.ForEach([&](ContactRecord& r) { SetTicked(r, on); });
}

void TickAllRecords::LoadStarted() {
  loading_ = true;
  noted_.reset();
}

void TickAllRecords::Tick(LoadedContacts& loaded, bool on) {
  if (loading_) {
    noted_ = on;
    return;
  }
  TickEveryRecord(loaded, on);
}

bool TickAllRecords::LoadFinished(LoadedContacts& loaded) {
  loading_ = false;
  if (!noted_) return true;
  const bool on = *noted_;
  noted_.reset();
  TickEveryRecord(loaded, on);
  return on;
}

}  // namespace cdv
