/*
 * Wraps an event handle; each call returns false when no event was made, when the system call
 * fails, or when Wait times out.
 */
#include "base/win/event.h"

namespace cdv::win {

Event::Event(EventReset reset, bool signalled)
    : m_handle(::CreateEventW(nullptr, reset == EventReset::kManual, signalled, nullptr)) {}

bool Event::Set() const { return m_handle && ::SetEvent(m_handle.Get()) != 0; }

bool Event::Reset() const { return m_handle && ::ResetEvent(m_handle.Get()) != 0; }

bool Event::Wait(DWORD timeoutMs) const {
  return m_handle && ::WaitForSingleObject(m_handle.Get(), timeoutMs) == WAIT_OBJECT_0;
}

}  // namespace cdv::win
