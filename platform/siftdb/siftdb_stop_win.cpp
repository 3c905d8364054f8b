#include "platform/siftdb/siftdb_stop_win.h"

namespace cdv {

std::wstring SiftDbStopEventName(DWORD processId) {
  return L"Local\\Cardivane.siftdb.stop." + std::to_wstring(processId);
}

SiftDbStopEvent::SiftDbStopEvent()
    : m_event(::CreateEventW(nullptr, TRUE, FALSE, SiftDbStopEventName(::GetCurrentProcessId()).c_str())) {}

SiftDbStopEvent::~SiftDbStopEvent() {
  if (m_event != nullptr) ::CloseHandle(m_event);
}

void SiftDbStopEvent::Raise() {
  if (m_event != nullptr) ::SetEvent(m_event);
}

void SiftDbStopEvent::Clear() {
  if (m_event != nullptr) ::ResetEvent(m_event);
}

SiftDbStopWatch::SiftDbStopWatch()
    : m_event(::OpenEventW(SYNCHRONIZE, FALSE, SiftDbStopEventName(::GetCurrentProcessId()).c_str())) {}

SiftDbStopWatch::~SiftDbStopWatch() {
  if (m_event != nullptr) ::CloseHandle(m_event);
}

bool SiftDbStopWatch::Raised() const {
  return m_event != nullptr && ::WaitForSingleObject(m_event, 0) == WAIT_OBJECT_0;
}

}  // namespace cdv
