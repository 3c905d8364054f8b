#pragma once
// The deleted section of contacts.txt after a deep scan: each rebuilt
// contact in the live contacts' line format, "name(label) : value", with the
// labels the live lines use.
#include <vector>

#include "contacts/contacts_export.h"
#include "deepscan/rebuilt_contact.h"

namespace cdv {

// One entry per rebuilt contact, in order: a line per number (its phone type
// label), per address (its e-mail type label), and "Company" for the company.
// An earlier value of a live contact is written under that contact's name.
std::vector<ExportedContact> DeletedSectionOf(const std::vector<deep::RebuiltContact>& rebuilt);

}  // namespace cdv
