// Outside Windows there is no UTF-16 text mode: the same bytes are built here
// and written in binary.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "base/file_system.h"
#include "contacts/tk_txt_file.h"
#include "base/codepage.h"

namespace cdv {

int TkTxtFile::AppendLine(std::u16string_view line) {
  const std::string path = Utf16ToAnsi(m_path);
  struct stat before {};
  const bool exists = stat(path.c_str(), &before) == 0 && !S_ISDIR(before.st_mode);
  std::FILE* file = std::fopen(path.c_str(), exists ? "ab" : "wb");
  if (file == nullptr) return 0;
  const std::string bytes = Utf16TextLineBytes(line, !exists);
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  const bool closed = std::fclose(file) == 0;
  if (written && closed) return 1;
  // Part of the line may have reached the disk (a full disk takes what fits):
  // take it back, so that the next line starts where this one would have.
  if (exists) {
    if (truncate(path.c_str(), before.st_size) != 0) return 0;
  } else {
    std::remove(path.c_str());
  }
  return 0;
}

}  // namespace cdv
