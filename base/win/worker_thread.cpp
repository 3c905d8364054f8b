// Apart from thread.cpp: waiting here takes user32, which a program or DLL
// that only starts detached threads does not import.
#include "base/win/thread.h"

namespace cdv::win {

WorkerThread::~WorkerThread() { Join(); }

bool WorkerThread::Start(std::function<void()> work) {
  if (m_thread) return false;
  m_thread = StartThread(std::move(work));
  return static_cast<bool>(m_thread);
}

void WorkerThread::Join() {
  if (!m_thread) return;
  HANDLE thread = m_thread.Get();
  for (;;) {
    const DWORD woke = ::MsgWaitForMultipleObjects(1, &thread, FALSE, INFINITE, QS_SENDMESSAGE);
    if (woke != WAIT_OBJECT_0 + 1) break;
    // Dispatches the messages sent from other threads, nothing else.
    MSG msg;
    ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
  m_thread.Close();
}

}  // namespace cdv::win
