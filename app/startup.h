#pragma once
// Start-up steps that can be checked on their own: the version record in the
// user's registry, and the names the program and the updater share.

#include <windows.h>

#include <string>

namespace cdv {

// HKEY_CURRENT_USER key of the version record.
extern const wchar_t kRegistrySubkey[];
// Name of the single-instance mutex; the updater receives the same string.
extern const wchar_t kInstanceMutexName[];
// Written when the record holds no readable version.
extern const wchar_t kDefaultVersion[];

// Reads the value "Version" under HKCU\<subkey> through qzutility.dll,
// writing and returning the default when it cannot be read. Empty when the
// key cannot be opened or created.
std::wstring LoadProductVersion(const wchar_t* subkey);

// Full path of this program's file.
std::wstring ProgramFilePath();

}  // namespace cdv
