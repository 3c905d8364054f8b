#pragma once
// vCard 3.0 (RFC 2426 over RFC 2425): one BEGIN:VCARD ... END:VCARD per
// contact, UTF-8, CR LF line ends, text values escaped and lines folded at
// 75 octets without splitting a UTF-8 sequence.
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "export/export_contact.h"

namespace cdv {

// The TYPE parameter values for an Android Phone.TYPE / Email.TYPE code
// ("CELL", "WORK,FAX", "INTERNET,HOME"); an unknown code gives the plain kind.
std::string VCardPhoneTypes(std::optional<int> code);
std::string VCardEmailTypes(std::optional<int> code);

// A text value with backslash, comma, semicolon and line breaks escaped;
// other control characters, which a vCard cannot carry, are left out.
std::string EscapeVCardText(std::string_view text);

// One content line and its CR LF, folded: no physical line longer than 75
// octets, each continuation starting with a space.
std::string FoldVCardLine(std::string_view line);

std::string VCardOf(const ExportContact& contact);

// Every contact in order; earlier values of live contacts are not contacts of
// their own and are left out. False when the stream failed.
bool WriteVCards(std::ostream& out, const std::vector<ExportContact>& contacts);

}  // namespace cdv
