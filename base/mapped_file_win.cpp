/*
 * Maps a non-empty file read-only on Windows, opening it by the wide path converted from the code
 * page, and unmaps the view on close or on a later open.
 */
#include <windows.h>

#include <limits>

#include "base/codepage.h"
#include "base/mapped_file.h"

namespace cdv {

bool MappedFile::open(const std::string& path) {
  // Drops any earlier view first, so a failed open leaves the object empty.
  close();
  const std::u16string wide = AnsiToUtf16(path);
  // Others may go on reading and writing it; nothing here ever writes.
  const HANDLE file = CreateFileW(reinterpret_cast<const wchar_t*>(wide.c_str()), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size{};
  const void* view = nullptr;
  if (GetFileSizeEx(file, &size) && size.QuadPart > 0 &&
      static_cast<uint64_t>(size.QuadPart) <= std::numeric_limits<SIZE_T>::max()) {
    // Size arguments of zero map the whole file, whose length was checked above to fit SIZE_T.
    const HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (mapping) {
      view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
      CloseHandle(mapping);  // the view keeps the mapping alive
    }
  }
  // Closed on every path, whether or not a view was made.
  CloseHandle(file);
  if (!view) return false;
  m_data = static_cast<const uint8_t*>(view);
  m_size = static_cast<uint64_t>(size.QuadPart);
  return true;
}

void MappedFile::close() {
  if (m_data) UnmapViewOfFile(m_data);
  m_data = nullptr;
  m_size = 0;
}

}  // namespace cdv
