#pragma once
// The carved text: one line per recovered contact (or message), the two halves
// separated by a TAB, each line ended by CR LF, in the narrow code page.
#include <cstddef>
#include <string>
#include <vector>

#include "recovery/carved_types.h"

namespace cdv {

// How much carved text one parse may produce. Every row of a contact is
// paired with every other, and rows whose raw_contact_id was 0, 1, NULL or
// misread all share one contact, so a few thousand such rows in a small file
// would give millions of lines. The text stops at whichever bound comes
// first, after the last whole line that fits.
struct CarvedTextLimits {
  size_t lines;
  size_t bytes;  // of the lines, CR LF included; the note is not counted
};

// A real phone stays below this: 200,000 generated contacts with half of
// them deleted carve 0.66 million lines (15 MB), with a fifth deleted 0.22
// million (6 MB). The window needs about 1 KB a line (measured in the 64-bit
// build: 442,000 lines, 469 MiB, most of it the list control), so a million
// lines stay well inside a 32-bit address space.
constexpr CarvedTextLimits kCarvedTextLimits{1'000'000, 32u << 20};

// Ends a carved text that reached its limits. It has no CR LF, so readers of
// the text, which take only lines ending in CR LF, never make it a contact.
extern const char kCarvedTextCutNote[];

// Rows of one contact (equal raw_contact_id bytes) with different values are
// paired: for every row i in carving order, one line with each later row of
// its contact, the all-digits value always second. Rows that were never paired
// get a line of their own with "N/A" for the missing half. The work grows with
// the rows and the lines written, never with the square of the rows.
//
// Past `limits` the text ends after the last whole line that fits, followed
// by kCarvedTextCutNote; below them it is exactly the lines above.
std::string BuildContactsText(const std::vector<CarvedContact>& rows,
                              const CarvedTextLimits& limits = kCarvedTextLimits);

// One line per carved message: the name of the live contact whose number is
// the message's address (with a "+86" prefix removed), the address, the body.
std::string BuildSmsText(const std::vector<CarvedSms>& messages, const std::vector<LiveDataPair>& live);

// Every byte is one of "0" to "9" (an empty value passes).
bool IsAllDigits(const std::string& value);

}  // namespace cdv
