#include "export/output_file.h"

#include <filesystem>
#include <fstream>

namespace cdv {

bool WriteOutputFile(const std::u16string& path, const std::function<bool(std::ostream&)>& write) {
  // A path made from UTF-16 opens the file by its wide name on Windows.
  std::ofstream file(std::filesystem::path(path), std::ios::binary | std::ios::trunc);
  if (!file.is_open()) return false;
  const bool written = write(file);
  file.close();
  return written && !file.fail();
}

}  // namespace cdv
