/*
 * Holds the registry key, mutex name and default version string that start-up shares. It also
 * reads or seeds the stored version and finds the path of the running program.
 */
#include "app/startup.h"

#include <vector>

#include "platform/qzutility/qzutility.h"

namespace cdv {

const wchar_t kRegistrySubkey[] = L"Software\\Marlowen\\Cardivane";
const wchar_t kInstanceMutexName[] = L"6F1D2B9C-4E7A-4C53-9B0E-8A2F61D7C4E5";
const wchar_t kDefaultVersion[] = L"1.0.0.1";

std::wstring LoadProductVersion(const wchar_t* subkey) {
  HKEY key = nullptr;
  DWORD unused = 0;
  // Opens the key or creates it; on failure the caller gets an empty string.
  if (!qzCreateRegKeyW(HKEY_CURRENT_USER, subkey, &key, &unused)) return std::wstring();
  wchar_t buffer[260] = {};
  std::wstring version;
  if (qzGetRegKeyStrW(key, L"Version", buffer, 260)) {
    version = buffer;
  } else {
    // A missing or unreadable value is replaced by the default, so the next start reads it back.
    qzSetRegKeyStrW(key, L"Version", kDefaultVersion);
    version = kDefaultVersion;
  }
  ::RegCloseKey(key);
  return version;
}

std::wstring ProgramFilePath() {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    DWORD got = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (got == 0) return std::wstring();
    if (got < buffer.size()) return std::wstring(buffer.data(), got);
    // A result equal to the buffer size means the path was cut off, so the buffer doubles, for
    // example from 260 to 520, and the call runs again.
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace cdv
