/*
 * Picks the name to show, falling back through company, first number and first address.
 */
#include "export/export_contact.h"

namespace cdv {

const std::string& ShownName(const ExportContact& contact) {
  static const std::string kNone;
  if (!contact.name.empty()) return contact.name;
  if (contact.company) return *contact.company;
  if (!contact.phones.empty()) return contact.phones.front().number;
  if (!contact.emails.empty()) return contact.emails.front().address;
  return kNone;
}

}  // namespace cdv
