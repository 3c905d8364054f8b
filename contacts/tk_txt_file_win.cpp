// The runtime library's UTF-16 text mode writes the byte-order mark on
// creation and turns each line feed into CR LF.
#include <io.h>
#include <stdio.h>
#include <sys/stat.h>
#include <wchar.h>

#include "base/file_system.h"
#include "contacts/tk_txt_file.h"

namespace cdv {
namespace {

// Cuts the file back to `size` bytes.
void CutBack(const wchar_t* path, long long size) {
  FILE* file = _wfopen(path, L"r+b");
  if (file == nullptr) return;
  _chsize_s(_fileno(file), size);
  fclose(file);
}

}  // namespace

int TkTxtFile::AppendLine(std::u16string_view line) {
  const wchar_t* path = reinterpret_cast<const wchar_t*>(m_path.c_str());
  struct _stat64 before {};
  const bool exists = FileExists(m_path) && _wstat64(path, &before) == 0;
  FILE* file = _wfopen(path, exists ? L"at,ccs=UNICODE" : L"wt,ccs=UNICODE");
  if (file == nullptr) return 0;
  const std::wstring text(line.begin(), line.end());
  const bool written = fputws(text.c_str(), file) >= 0 && fputwc(L'\n', file) != WEOF;
  const bool closed = fclose(file) == 0;
  if (written && closed) return 1;
  // Part of the line may have reached the disk (a full disk takes what fits):
  // take it back, so that the next line starts where this one would have.
  if (exists) {
    CutBack(path, before.st_size);
  } else {
    _wremove(path);
  }
  return 0;
}

}  // namespace cdv
