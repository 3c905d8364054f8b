/*
 * Gives the program and the library the same per-process event: both sides build its name from the
 * current process id, the program creates it manual-reset and unsignaled, and the library later
 * opens it for waiting only.
 */
#include "platform/siftdb/siftdb_stop_win.h"

namespace cdv {

std::wstring SiftDbStopEventName(DWORD processId) {
  return L"Local\\Cardivane.siftdb.stop." + std::to_wstring(processId);
}

SiftDbStopEvent::SiftDbStopEvent()
    : m_event(::CreateEventW(nullptr, TRUE, FALSE, SiftDbStopEventName(::GetCurrentProcessId()).c_str())) {}

void SiftDbStopEvent::Raise() {
  if (m_event) ::SetEvent(m_event.Get());
}

void SiftDbStopEvent::Clear() {
  if (m_event) ::ResetEvent(m_event.Get());
}

// OpenEventW fails when the program has not created the event yet, leaving the handle empty so
// that Raised() reports false.
SiftDbStopWatch::SiftDbStopWatch()
    : m_event(::OpenEventW(SYNCHRONIZE, FALSE, SiftDbStopEventName(::GetCurrentProcessId()).c_str())) {}

// A zero timeout polls without blocking, and because the event is manual-reset, checking it does
// not clear it.
bool SiftDbStopWatch::Raised() const { return m_event && ::WaitForSingleObject(m_event.Get(), 0) == WAIT_OBJECT_0; }

}  // namespace cdv
