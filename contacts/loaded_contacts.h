#pragma once
// The records one load produces and the views, ticks and export read: the
// reader's list heads and the carved records. The carved text and the counters
// that drive the progress bar belong to the caller.
#include <memory>

#include "contacts/carved_records.h"
#include "contacts/records.h"

namespace cdv {

struct LoadedContacts {
  ReaderLists lists;
  // Holds the lists' storage when the reader hands it over (the linked reader);
  // empty when the reader library keeps it for the life of the process.
  std::shared_ptr<void> listsStorage;
  CarvedRecords carved;

  // A reload: forget the lists, free the carved records.
  void Clear() {
    lists = ReaderLists{};
    listsStorage.reset();
    carved.Clear();
  }
};

}  // namespace cdv
