#pragma once
// Rebuilding contacts from the pieces: group by raw_contact_id, link rows
// that lost it through their data _id, keep what is not a live contact's
// current value, each value once, only clean text.
#include <vector>

#include "deepscan/pieces.h"
#include "deepscan/rebuilt_contact.h"

namespace cdv::deep {

// Deleted contacts and earlier values of live ones, ordered by
// raw_contact_id (unknown ids last), a live contact's earlier values after
// nothing else of the same id.
std::vector<RebuiltContact> Rebuild(const Pieces& pieces, const LiveState& live);

// Text that may be shown: valid UTF-8 without control characters.
bool IsCleanText(std::string_view text);

}  // namespace cdv::deep
