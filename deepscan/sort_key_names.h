#pragma once
// Names and numbers that the sort_key index gives a deleted raw contact: its
// entries carry the raw contact's _id beside the key, which is the display
// name (or the reading of one) the provider sorted the contact by.
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "deepscan/id_map.h"
#include "deepscan/pieces.h"
#include "deepscan/rebuilt_contact.h"

namespace cdv::deep {

// A contact without a name row or raw_contacts row of its own is named by
// its entries in the sort_key index: a raw_contacts record holding the key
// gives the display name, or, when none does, the key is the name itself
// unless it is a reading (Latin letters spelling out Chinese characters, or
// kana); when exactly one name comes out. The entries' sources are added to
// `sources`.
std::optional<std::string> NameBySortKey(const Pieces& pieces, const std::vector<const SortKeyPiece*>& entries,
                                         std::set<std::string>& sources);

// A contact named by one of its own values (a number, an e-mail address,
// its company) has that value as its sort key: an entry carrying the
// contact's _id whose key is exactly one of the values on it names it. A
// company in `sharedCompanies` names nobody.
void NameByOwnSortKey(const std::vector<const SortKeyPiece*>& entries, const std::set<std::string>& sharedCompanies,
                      RebuiltContact& c);

// A raw contact named by its own number (display name from a phone row) has
// that number as typed for its sort key; an entry of the min_match index
// naming the same raw contact with that number's last digits shows the row.
// On the index's own pages, a key that reads as a whole number of seven
// digits or more is taken without one.
struct NumberKey {
  const SortKeyPiece* key = nullptr;
  const LinkPiece* minMatch = nullptr;  // none when the key alone shows it
};

// Deleted raw contacts with such a key and entry; a raw contact with two
// differing number keys gets none.
IdMap<NumberKey> NumberKeys(const Pieces& pieces, const LiveState& live);

// The number of a number key on the contact it names, unless a number on it
// already ends in the same digits.
void AddNumberOfKey(const NumberKey& number, RebuiltContact& c);

}  // namespace cdv::deep
