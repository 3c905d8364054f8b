/*
 * Claims a named mutex, reading GetLastError straight after CreateMutexW, before any later call
 * can overwrite the error.
 */
#include "base/win/single_instance.h"

namespace cdv::win {

SingleInstance::SingleInstance(const std::wstring& name) : m_mutex(::CreateMutexW(nullptr, TRUE, name.c_str())) {
  const DWORD error = ::GetLastError();
  m_alreadyRunning = m_mutex ? error == ERROR_ALREADY_EXISTS : error == ERROR_ACCESS_DENIED;
}

}  // namespace cdv::win
