/*
 * Checks StartDetached and WorkerThread. Detached work runs on another thread, its callable is
 * destroyed after it runs or throws, and a throw ends only that thread. A WorkerThread runs one
 * thread at a time and can start again after Join. Join must let messages that the worker sends to
 * a window of the joining thread be answered, because SendMessageW blocks the worker until the
 * window procedure returns.
 */
#include "base/win/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>

#include "base/win/event.h"

namespace cdv::win {
namespace {

constexpr DWORD kBoundMs = 30000;

// Sets its event when the last copy of the callable that holds it is gone.
struct SetOnRelease {
  // A raw pointer, so the Event must outlive every copy of the callable; each test waits on it
  // before its locals go.
  Event* released;
  ~SetOnRelease() { released->Set(); }
};

TEST(StartDetached, RunsTheWorkAndReleasesIt) {
  Event ran(EventReset::kManual, false);
  Event released(EventReset::kManual, false);
  DWORD workThread = 0;
  auto token = std::make_shared<SetOnRelease>(SetOnRelease{&released});
  ASSERT_TRUE(StartDetached([&ran, &workThread, token] {
    workThread = ::GetCurrentThreadId();
    ran.Set();
  }));
  // Dropping the test's copy leaves the callable's copy as the last owner, so released is set only
  // when the callable is destroyed.
  token.reset();
  ASSERT_TRUE(ran.Wait(kBoundMs));
  EXPECT_NE(workThread, ::GetCurrentThreadId());
  EXPECT_TRUE(released.Wait(kBoundMs)) << "the callable is destroyed once it has run";
}

TEST(StartDetached, AThrowingWorkEndsItsThreadOnly) {
  Event released(EventReset::kManual, false);
  auto token = std::make_shared<SetOnRelease>(SetOnRelease{&released});
  ASSERT_TRUE(StartDetached([token] { throw std::runtime_error("work failed"); }));
  token.reset();
  ASSERT_TRUE(released.Wait(kBoundMs)) << "the callable is destroyed after it threw";

  // The process goes on: another thread still starts and runs.
  Event ran(EventReset::kManual, false);
  ASSERT_TRUE(StartDetached([&ran] { ran.Set(); }));
  EXPECT_TRUE(ran.Wait(kBoundMs));
}

// On WM_APP, adds one to the int whose address is stored in GWLP_USERDATA and returns 1, which
// becomes SendMessageW's result.
LRESULT CALLBACK CountingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_APP) {
    ++*reinterpret_cast<int*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    return 1;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

class JoinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &CountingProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    // The RegisterClassW result is not checked. The window is message-only (HWND_MESSAGE) and is
    // created on the test thread, so messages sent to it are handled on that thread.
    wc.lpszClassName = L"cdvWorkerJoinTest";
    ::RegisterClassW(&wc);
    m_window = ::CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(m_window, nullptr);
    ::SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&m_answered));
  }
  void TearDown() override {
    if (m_window != nullptr) ::DestroyWindow(m_window);
  }

  HWND m_window = nullptr;
  int m_answered = 0;
};

TEST_F(JoinTest, AnswersWhatTheWorkerSendsAndContainsItsThrow) {
  WorkerThread worker;
  Event go(EventReset::kManual, false);
  std::atomic<LRESULT> reply{0};
  HWND window = m_window;
  ASSERT_TRUE(worker.Start([&go, &reply, window] {
    // The worker blocks on go, so Running, Handle and the refused second Start are checked while
    // its thread is still alive.
    go.Wait();
    reply = ::SendMessageW(window, WM_APP, 0, 0);
    throw std::runtime_error("after the message");
  }));
  EXPECT_TRUE(worker.Running());
  EXPECT_NE(worker.Handle(), nullptr);
  EXPECT_FALSE(worker.Start([] {})) << "one thread at a time";

  go.Set();
  worker.Join();  // would never return if the sent message waited for a plain message loop
  EXPECT_FALSE(worker.Running());
  EXPECT_EQ(reply.load(), 1);
  EXPECT_EQ(m_answered, 1);

  Event again(EventReset::kManual, false);
  // After Join, Start must accept new work and run it.
  ASSERT_TRUE(worker.Start([&again] { again.Set(); })) << "a joined worker starts anew";
  worker.Join();
  EXPECT_TRUE(again.Wait(0));
}

}  // namespace
}  // namespace cdv::win
