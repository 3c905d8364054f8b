#include "base/win/thread.h"

#include <memory>

namespace cdv::win {
namespace {

using Work = std::function<void()>;

DWORD WINAPI RunWork(LPVOID param) {
  std::unique_ptr<Work> work(static_cast<Work*>(param));
  try {
    (*work)();
  } catch (...) {
    // An exception must not reach the system's thread start, which would end
    // the process.
  }
  return 0;
}

Handle StartThread(Work work) {
  auto param = std::make_unique<Work>(std::move(work));
  Handle thread(::CreateThread(nullptr, 0, &RunWork, param.get(), 0, nullptr));
  if (thread) param.release();  // the thread owns it now
  return thread;
}

}  // namespace

bool StartDetached(std::function<void()> work) { return static_cast<bool>(StartThread(std::move(work))); }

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
