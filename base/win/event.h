#pragma once
// Owning event object. A default-made Event has none; Set, Reset and Wait on
// it fail without touching any other handle.
#include <windows.h>

#include "base/win/handle.h"

namespace cdv::win {

enum class EventReset { kManual, kAuto };

class Event {
 public:
  Event() = default;
  // An unnamed event; none when the system refuses one.
  Event(EventReset reset, bool signalled);

  explicit operator bool() const { return static_cast<bool>(m_handle); }
  HANDLE Get() const { return m_handle.Get(); }

  bool Set() const;
  bool Reset() const;
  // True when the event is (or becomes) signalled within `timeoutMs`. An
  // auto-reset event that wakes the caller goes back to non-signalled.
  bool Wait(DWORD timeoutMs = INFINITE) const;
  void Close() { m_handle.Close(); }

 private:
  Handle m_handle;
};

}  // namespace cdv::win
