#pragma once
// Ticking every record of a load at once, as the tree's Contacts item does,
// without touching the records while a load worker is still building them.
#include <optional>

#include "contacts/loaded_contacts.h"

namespace cdv {

// Sets the tick of every record of the load: the accounts of list 1, the
// contacts of list 2 and the carved records.
void TickEveryRecord(LoadedContacts& loaded, bool on);

// The window's side of a tick for every record; one thread only. While a
// load runs, its worker replaces the list heads, appends carved records (the
// carved list may move) and ticks what it loads, so such a tick is noted, not
// applied. When the load ends, the last noted tick goes to every record: the
// records then agree with what the tree shows.
class TickAllRecords {
 public:
  void LoadStarted();
  bool Loading() const { return m_loading; }

  // Applies the tick now, or notes it while a load runs.
  void Tick(LoadedContacts& loaded, bool on);

  // The load has ended and its worker is gone. Returns the tick every record
  // now has: the last one noted during the load, else true, as a load ticks
  // every record it loads.
  bool LoadFinished(LoadedContacts& loaded);

 private:
  bool m_loading = false;
  std::optional<bool> m_noted;
};

}  // namespace cdv
