#pragma once
// The deep scan: given a copy of contacts2.db and its companions beside it
// (contacts2.db-wal, contacts2.db-journal, when present), rebuilds the deleted
// contacts whose bytes survive anywhere in them. It never writes to the files
// it reads.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "deepscan/rebuilt_contact.h"

namespace cdv::deep {

enum class DeepScanStatus {
  kOk,            // the file is a database; `contacts` holds what could be rebuilt
  kNotADatabase,  // no SQLite header: nothing was scanned
  kUnreadable,    // the file is missing or cannot be read
  kStopped,       // the caller asked to stop; `contacts` is empty
};

struct DeepScanSummary {
  std::map<std::string, std::int64_t> piecesBySource;  // "data:freeblock" -> count
  std::int64_t pagesRead = 0;                          // main file, WAL frames and journal images
  std::int64_t walFrames = 0;
  std::int64_t journalPages = 0;
  // Older page images read no further because an earlier image of the same
  // page and file held the same bytes, and records recognised again (in
  // another version of a page, or by the same values elsewhere in the same
  // place) and not made into pieces again.
  std::int64_t imagesRepeated = 0;
  std::int64_t recordsRepeated = 0;
  double seconds = 0;
};

struct DeepScanResult {
  DeepScanStatus status = DeepScanStatus::kOk;
  std::vector<RebuiltContact> contacts;  // ordered by raw_contact_id, unknown ids last
  DeepScanSummary summary;
};

struct DeepScanOptions {
  // Called now and then with work done so far in [0, 1]; returns false to stop.
  // It may block (a paused scan). Empty: never stops.
  std::function<bool(double progress)> progress;
};

// `databasePath` names contacts2.db; "<path>-wal" and "<path>-journal" are
// read when they exist.
DeepScanResult RunDeepScan(const std::string& databasePath, const DeepScanOptions& options = {});

}  // namespace cdv::deep
