#pragma once
// What the contact card shows of the deep scan's contacts: a rebuilt deleted
// contact whole, and the earlier values of a live one under its own lines.
#include <ctime>
#include <string>
#include <vector>

#include "contacts/card_content.h"
#include "deepscan/rebuilt_contact.h"

namespace cdv {

// "2013-11-18" and "14:05:09" on two lines: the fields of the recover
// folder's time stamp, in its order, made readable.
std::u16string CardTimeText(const std::tm& local);

// Where the pieces of a contact were found, in words, one phrase a line:
// "deleted data rows,", "the write-ahead log". `sources` are the scan's
// "table:place" names; each phrase appears once, in the order first met.
std::u16string FoundInText(const std::vector<std::string>& sources);

// The name (or "No Name"), company and title as organisation lines, a line per
// number and address with its label, "Deleted:" with `deletedLocal` when the
// deletion time is known, and "Found in:".
CardContent RebuiltCardContent(const deep::RebuiltContact& contact, const std::tm* deletedLocal);

// Appends one "Earlier:" line per number and address of `earlier`, each value
// with its label in parentheses under it when it has one.
void AddEarlierLines(CardContent& card, const std::vector<const deep::RebuiltContact*>& earlier);

}  // namespace cdv
