/*
 * Moves and closes an owned handle; Release clears the member before CloseHandle runs, so one
 * handle is never closed twice.
 */
#include "base/win/handle.h"

namespace cdv::win {

Handle& Handle::operator=(Handle&& other) noexcept {
  if (this != &other) {
    Close();
    m_handle = other.Release();
  }
  return *this;
}

HANDLE Handle::Release() {
  HANDLE handle = m_handle;
  m_handle = nullptr;
  return handle;
}

void Handle::Close() {
  if (m_handle != nullptr) ::CloseHandle(Release());
}

}  // namespace cdv::win
