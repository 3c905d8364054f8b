#pragma once
// The contacts an export writes, gathered from where each kind lives.
#include <vector>

#include "contacts/loaded_contacts.h"
#include "deepscan/rebuilt_contact.h"
#include "export/export_contact.h"

namespace cdv {

// The ticked live contacts of list 2, in list order, with their phone, e-mail,
// organization and structured-name rows (list 3 order; the first
// organization row gives company and title). Empty values are left out.
std::vector<ExportContact> CollectLiveContacts(const LoadedContacts& loaded);

// The ticked carved records whose line has a TAB: the part before it as the
// name, the part after it as a number with no type; an "N/A" half is unknown.
std::vector<ExportContact> CollectCarvedContacts(const LoadedContacts& loaded);

// The deep scan's contacts, deleted ones and earlier values of live ones.
std::vector<ExportContact> CollectRebuiltContacts(const std::vector<deep::RebuiltContact>& rebuilt);

}  // namespace cdv
