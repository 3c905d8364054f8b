#pragma once
// Writes one of the export's UTF-8 files (contacts.vcf, contacts.csv) at a
// UTF-16 path, as a whole.
#include <functional>
#include <ostream>
#include <string>

namespace cdv {

// Creates or replaces the file and lets `write` fill it; false when the file
// could not be created, `write` returned false, or the data did not reach
// the disk.
bool WriteOutputFile(const std::u16string& path, const std::function<bool(std::ostream&)>& write);

}  // namespace cdv
