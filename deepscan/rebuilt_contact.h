#pragma once
// What the deep scan hands back: whole contacts rebuilt from the bytes that
// survive a delete, with where each came from. Plain values, no pointers into
// the scanned files, so the command line, the export and the window can keep
// them after the scan is gone.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cdv::deep {

// A phone number as the user typed it (data1), with its Phone.TYPE code
// (data2) and the label shown for it; a custom label (data3) when type is 0.
struct RebuiltPhone {
  std::string number;
  std::optional<int> type;  // unknown when the type column did not survive
  std::string label;        // "" when there is none to show
};

struct RebuiltEmail {
  std::string address;
  std::optional<int> type;
  std::string label;
};

enum class RebuiltKind {
  kDeleted,  // a contact that is gone from the current state of the database
  kEarlier,  // earlier values of a contact that is still live (an edited number)
};

enum class Confidence {
  kHigh,    // every piece carries the contact's raw_contact_id
  kMedium,  // some rows lie between two rows of the contact, with no hole in their data _ids
  kLow,     // some rows are tied to it only by where the next raw contact's rows begin
};

struct RebuiltContact {
  RebuiltKind kind = RebuiltKind::kDeleted;
  std::optional<std::int64_t> rawContactId;  // unknown ids sort last
  std::string name;                          // display name; "" when unknown
  std::optional<std::string> given;
  std::optional<std::string> family;
  std::vector<RebuiltPhone> phones;  // each number once
  std::vector<RebuiltEmail> emails;  // each address once
  std::optional<std::string> company;
  std::optional<std::string> title;
  std::optional<std::int64_t> deletedAtMs;  // deleted_contacts.contact_deleted_timestamp
  std::vector<std::string> sources;         // "table:place", e.g. "data:freeblock", "phone_lookup:wal"
  Confidence confidence = Confidence::kHigh;
};

}  // namespace cdv::deep
