#pragma once
// CSV for spreadsheets (RFC 4180): UTF-8 with a byte-order mark, CR LF line
// ends, a header row, then one row per contact.
//
// Columns: Name (empty when unknown), Given name, Family name, then "Phone N" and "Phone N type"
// for as many numbers as the contact with the most has (at least one pair),
// the same for "E-mail N", then Company, Title and Status ("live",
// "deleted", or "earlier" for earlier values of a live contact).
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "export/export_contact.h"

namespace cdv {

// One field: quoted, with its quotes doubled, when it holds a comma, a quote
// or a line break. A field a spreadsheet would read as a formula (it starts
// with "=", "@", or with "+" or "-" and is not a phone number) gets a
// leading apostrophe so that it stays text.
std::string CsvField(std::string_view value);

// False when the stream failed.
bool WriteCsv(std::ostream& out, const std::vector<ExportContact>& contacts);

}  // namespace cdv
