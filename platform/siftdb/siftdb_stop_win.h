#pragma once
// A way to end a read of siftdb.dll that is under way. The library's one
// export (ordinal 1, cdecl, five arguments) is fixed, so the request travels
// through a manual-reset event named after the process: the program raises it
// on Stop and on closing, the library looks at it while it reads.
#include <windows.h>

#include <string>

#include "base/win/handle.h"

namespace cdv {

// "Local\Cardivane.siftdb.stop.<process id>"
std::wstring SiftDbStopEventName(DWORD processId);

// The program's side: owns the event, not raised at first.
class SiftDbStopEvent {
 public:
  SiftDbStopEvent();

  void Raise();  // a read under way ends soon, a read started now ends at once
  void Clear();  // before a new load

 private:
  win::Handle m_event;
};

// The library's side: the event of the calling process, if the program made one.
class SiftDbStopWatch {
 public:
  SiftDbStopWatch();

  bool Raised() const;

 private:
  win::Handle m_event;
};

}  // namespace cdv
