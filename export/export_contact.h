#pragma once
// One contact as the vCard and CSV writers see it, whatever it came from: a
// live contact of the reader's lists, a carved line, or a contact the deep
// scan rebuilt. All text is UTF-8.
#include <optional>
#include <string>
#include <vector>

#include "deepscan/rebuilt_contact.h"

namespace cdv {

enum class ContactState { kLive, kDeleted, kEarlier };

using ExportPhone = deep::RebuiltPhone;  // number, Phone.TYPE code, label shown for it
using ExportEmail = deep::RebuiltEmail;  // address, Email.TYPE code, label shown for it

struct ExportContact {
  ContactState state = ContactState::kLive;
  std::string name;                   // display name; "" when unknown
  std::optional<std::string> given;   // StructuredName.GIVEN_NAME (data2)
  std::optional<std::string> family;  // StructuredName.FAMILY_NAME (data3)
  std::vector<ExportPhone> phones;
  std::vector<ExportEmail> emails;
  std::optional<std::string> company;  // Organization.COMPANY (data1)
  std::optional<std::string> title;    // Organization.TITLE (data4)
};

// The name to show: the display name, else what Android would fall back to
// for a contact without one (company, then a number, then an address), else "".
const std::string& ShownName(const ExportContact& contact);

}  // namespace cdv
