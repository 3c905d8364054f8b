/*
 * Loads the reader library and looks up its export by ordinal. Read passes a path to that
 * function, which fills the four list heads of the result.
 */
#include "platform/siftdb/siftdb_library_win.h"

namespace cdv {
namespace {

std::wstring BesideExecutable(const wchar_t* name) {
  wchar_t buffer[MAX_PATH * 4];
  const DWORD n = GetModuleFileNameW(nullptr, buffer, static_cast<DWORD>(sizeof buffer / sizeof buffer[0]));
  std::wstring path(buffer, n);
  const size_t slash = path.find_last_of(L"\\/");
  // With no separator, the path becomes empty and only the bare name is used.
  path.erase(slash == std::wstring::npos ? 0 : slash + 1);
  return path + name;
}

}  // namespace

SiftDbLibraryReader::SiftDbLibraryReader(const std::wstring& dllPath) {
  const std::wstring path = dllPath.empty() ? BesideExecutable(L"siftdb.dll") : dllPath;
  HMODULE module = LoadLibraryW(path.c_str());
  // The handle is never freed. If loading fails, m_read stays null and loaded() is false.
  if (module == nullptr) return;
  m_read = reinterpret_cast<SiftDbReadContactsFn>(
      reinterpret_cast<void*>(GetProcAddress(module, MAKEINTRESOURCEA(kSiftDbReadOrdinal))));
}

ReaderResult SiftDbLibraryReader::Read(const std::string& ansiPath) {
  ReaderResult result;
  // Without the function, the default, empty result is returned.
  if (m_read == nullptr) return result;
  ReaderLists& l = result.lists;
  m_read(ansiPath.c_str(), &l.aux, &l.contacts, &l.data, &l.mimeTypes);
  return result;
}

}  // namespace cdv
