#pragma once
// Threads that run a callable: one nobody waits for, and one its owner joins.
// Both contain what the callable throws: the thread then ends like one that
// finished, and reporting the outcome stays the callable's business.
#include <windows.h>

#include <functional>

#include "base/win/handle.h"

namespace cdv::win {

// Runs `work` on a new thread; the handle is none when no thread could be
// made, and `work` is then destroyed on the calling thread.
Handle StartThread(std::function<void()> work);

// Runs `work` on a thread of its own that nobody waits for; the thread's
// handle is closed at once. False when no thread could be made, and `work`
// is then destroyed on the calling thread.
bool StartDetached(std::function<void()> work);

// A worker thread the window can wait for: started with default attributes,
// joined before anything it reads is released.
class WorkerThread {
 public:
  WorkerThread() = default;
  ~WorkerThread();
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  // Runs `work` on a new thread. False when the thread could not be made, or
  // when a previous one has not been joined.
  bool Start(std::function<void()> work);

  // Waits for the thread to end and forgets it. While waiting, messages that
  // other threads send to this thread's windows are answered (the workers
  // send to the progress bar, the buttons and the tree), so the wait cannot
  // deadlock; posted and input messages stay queued.
  void Join();

  bool Running() const { return static_cast<bool>(m_thread); }
  HANDLE Handle() const { return m_thread.Get(); }

 private:
  ::cdv::win::Handle m_thread;
};

}  // namespace cdv::win
