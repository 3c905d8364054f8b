#pragma once
// Numbers that phone_lookup alone still holds. Its rows carry the number's
// data _id, its raw_contact_id and the number in two forms: normalized_number
// (E.164 where it parses, else the dialable characters) and min_match (the
// last seven dialable characters, reversed). A row read right has the one
// form agree with the other; a row read from the wrong offset, or whose ids
// were read from the bytes of a neighbour, almost never does.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "deepscan/pieces.h"

namespace cdv::deep {

// How many characters phone_lookup.min_match keeps (PhoneNumberUtils
// MIN_MATCH).
constexpr size_t kMinMatchLength = 7;

// A character a dialled number may hold: a digit, '+', '*' or '#'.
inline bool IsDialable(char c) { return (c >= '0' && c <= '9') || c == '+' || c == '*' || c == '#'; }

// phone_lookup.min_match of a number: its last seven dialable characters,
// reversed.
std::string MinMatch(const std::string& number);

struct LookupNumber {
  int64_t dataId = 0;
  int64_t rawContactId = 0;
  std::string number;       // normalized_number
  std::string_view source;  // the piece's "table:place"
  // The min_match index entry that agreed with it, when that checked it.
  std::string_view checkedBy = {};
};

// The numbers whose record checks out: a phone_lookup row whose min_match is
// its normalized number's, or a row or an entry of the index on
// normalized_number together with an entry of the index on min_match naming
// the same raw contact and data _id, with the min_match of its number; or an
// entry of the min_match index shorter than seven characters, which holds
// its whole number. Only dialable text is a normalized number. A data _id
// whose checked records name two raw contacts gives nothing. Ordered by
// data _id.
std::vector<LookupNumber> CheckedLookupNumbers(const std::vector<LinkPiece>& links);

// Whether `numbers`, ordered by data _id, hold one for `dataId`.
bool HasNumberFor(const std::vector<LookupNumber>& numbers, int64_t dataId);

// Numbers only a record holding the normalized number alone gives (an entry
// of the index on normalized_number, a row whose min_match is lost): nothing
// checks them. Left out where `checked` holds a number for the same data _id
// or a min_match entry for the same raw contact and _id disagrees. The caller
// decides from the ids around them whether their ids can be trusted.
// Ordered by data _id.
std::vector<LookupNumber> LoneLookupNumbers(const std::vector<LinkPiece>& links,
                                            const std::vector<LookupNumber>& checked);

}  // namespace cdv::deep
