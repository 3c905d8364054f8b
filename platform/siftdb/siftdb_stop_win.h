#pragma once
// A way to end a read of siftdb.dll that is under way. The library's one
// export (ordinal 1, cdecl, five arguments) is fixed, so the request travels
// through a manual-reset event named after the process: the program raises it
// on Stop and on closing, the library looks at it while it reads.
#include <windows.h>

#include <string>

namespace cdv {

// "Local\Cardivane.siftdb.stop.<process id>"
std::wstring SiftDbStopEventName(DWORD processId);

// The program's side: owns the event, not raised at first.
class SiftDbStopEvent {
 public:
  SiftDbStopEvent();
  ~SiftDbStopEvent();
  SiftDbStopEvent(const SiftDbStopEvent&) = delete;
  SiftDbStopEvent& operator=(const SiftDbStopEvent&) = delete;

  void Raise();  // a read under way ends soon, a read started now ends at once
  void Clear();  // before a new load

 private:
  HANDLE m_event = nullptr;
};

// The library's side: the event of the calling process, if the program made one.
class SiftDbStopWatch {
 public:
  SiftDbStopWatch();
  ~SiftDbStopWatch();
  SiftDbStopWatch(const SiftDbStopWatch&) = delete;
  SiftDbStopWatch& operator=(const SiftDbStopWatch&) = delete;

  bool Raised() const;

 private:
  HANDLE m_event = nullptr;
};

}  // namespace cdv
