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

}  // namespace

Handle StartThread(std::function<void()> work) {
  auto param = std::make_unique<Work>(std::move(work));
  Handle thread(::CreateThread(nullptr, 0, &RunWork, param.get(), 0, nullptr));
  if (thread) param.release();  // the thread owns it now
  return thread;
}

bool StartDetached(std::function<void()> work) { return static_cast<bool>(StartThread(std::move(work))); }

}  // namespace cdv::win
