/*
 * Tests SingleInstance across processes by running this test program again with a filter that
 * selects only the disabled child test. The name and the expected verdict reach the child through
 * environment variables it inherits. The processes coordinate through named manual-reset events:
 * "ran" shows that the child's test ran and passed, and "claimed" and "release" let the parent
 * check while a child holds its claim. Each name carries the parent's process id, so separate runs
 * do not share events.
 */
#include "base/win/single_instance.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/win/handle.h"

namespace cdv::win {
namespace {

constexpr DWORD kBoundMs = 60000;
const wchar_t kNameVariable[] = L"CDV_SINGLE_INSTANCE_NAME";
const wchar_t kExpectVariable[] = L"CDV_SINGLE_INSTANCE_EXPECT";

// Returns empty when the variable is unset or too long: GetEnvironmentVariableW returns 0 when it
// is missing, and the needed size, 256 or more, when the buffer is too small.
std::wstring Variable(const wchar_t* name) {
  wchar_t value[256] = {};
  const DWORD n = ::GetEnvironmentVariableW(name, value, 256);
  return n > 0 && n < 256 ? std::wstring(value, n) : std::wstring();
}

// Manual reset and unsignalled at first. Creating an existing name opens the same event, so parent
// and child share it.
HANDLE NamedEvent(const std::wstring& name) { return ::CreateEventW(nullptr, TRUE, FALSE, name.c_str()); }

// Name "cdvtest-single-parent-1234" with "running" gives "cdvtest-single-parent-1234-ran-running",
// so each expectation has its own event.
std::wstring RanEventName(const std::wstring& name, const std::wstring& expect) { return name + L"-ran-" + expect; }

// The second instance: this test program started again on the child test
// below. It claims the name, checks what it was told to expect (with "hold"
// it keeps the claim until the parent sets "<name>-release") and sets its
// "ran" event, so a filter that matched nothing does not pass for a success.
class SecondInstance {
 public:
  // m_ran is created before the child starts, so the event the child sets already exists and stays
  // alive while the parent holds it. The variables are set just before CreateProcessW, which
  // passes them on because no environment block is given, and are cleared afterwards.
  SecondInstance(const std::wstring& name, const wchar_t* expect) : m_ran(NamedEvent(RanEventName(name, expect))) {
    ::SetEnvironmentVariableW(kNameVariable, name.c_str());
    ::SetEnvironmentVariableW(kExpectVariable, expect);
    wchar_t program[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, program, MAX_PATH);
    std::wstring line = std::wstring(L"\"") + program +
                        L"\" --gtest_filter=SingleInstanceChild.* --gtest_also_run_disabled_tests --gtest_brief=1";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into the command line, hence the mutable &line[0]. The thread
    // handle is closed at once when thread goes out of scope, and only the process handle is kept
    // for waiting. On failure m_process stays empty, and Started returns false.
    if (::CreateProcessW(program, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
      m_process = Handle(process.hProcess);
      Handle thread(process.hThread);
    }
    ::SetEnvironmentVariableW(kNameVariable, nullptr);
    ::SetEnvironmentVariableW(kExpectVariable, nullptr);
  }

  bool Started() const { return static_cast<bool>(m_process); }
  bool Ran() const { return ::WaitForSingleObject(m_ran.Get(), 0) == WAIT_OBJECT_0; }

  // The child's exit code, or -1 when it did not end in time.
  long ExitCode() const {
    DWORD code = 0;
    // Returns -1 if the child has not ended within kBoundMs.
    if (::WaitForSingleObject(m_process.Get(), kBoundMs) != WAIT_OBJECT_0) return -1;
    ::GetExitCodeProcess(m_process.Get(), &code);
    return static_cast<long>(code);
  }

 private:
  Handle m_ran;
  Handle m_process;
};

std::wstring UniqueName(const wchar_t* what) {
  return std::wstring(L"cdvtest-single-") + what + L"-" + std::to_wstring(::GetCurrentProcessId());
}

// While first holds the name, the child must report it running; once first is destroyed, a new
// child must find the name free.
TEST(SingleInstance, AnotherProcessSeesTheHolder) {
  const std::wstring name = UniqueName(L"parent");
  {
    SingleInstance first(name);
    EXPECT_FALSE(first.AlreadyRunning());
    SecondInstance second(name, L"running");
    ASSERT_TRUE(second.Started());
    EXPECT_EQ(second.ExitCode(), 0) << "the second process must see the first";
    EXPECT_TRUE(second.Ran());
  }
  SecondInstance after(name, L"alone");
  ASSERT_TRUE(after.Started());
  EXPECT_EQ(after.ExitCode(), 0) << "the claim ends with its object";
  EXPECT_TRUE(after.Ran());
}

TEST(SingleInstance, TheClaimOfAnEndedProcessIsFree) {
  const std::wstring name = UniqueName(L"child");
  Handle claimed(NamedEvent(name + L"-claimed"));
  Handle release(NamedEvent(name + L"-release"));
  SecondInstance holder(name, L"hold");
  ASSERT_TRUE(holder.Started());
  // The parent checks only after the child signals that it holds the claim, and then sets release
  // so the child can exit.
  ASSERT_EQ(::WaitForSingleObject(claimed.Get(), kBoundMs), WAIT_OBJECT_0);
  EXPECT_TRUE(SingleInstance(name).AlreadyRunning());
  ::SetEvent(release.Get());
  EXPECT_EQ(holder.ExitCode(), 0);
  EXPECT_TRUE(holder.Ran());
  // After the holding process has ended, a new claim finds the name free.
  EXPECT_FALSE(SingleInstance(name).AlreadyRunning());
}

TEST(SingleInstance, ASecondClaimInOneProcessSeesTheFirst) {
  const std::wstring name = UniqueName(L"same");
  auto first = std::make_unique<SingleInstance>(name);
  EXPECT_FALSE(first->AlreadyRunning());
  // A second object in the same process sees the first as running, and sees the name free again
  // once the first is reset.
  EXPECT_TRUE(SingleInstance(name).AlreadyRunning());
  first.reset();
  EXPECT_FALSE(SingleInstance(name).AlreadyRunning());
}

// Runs only in the process SecondInstance starts.
TEST(SingleInstanceChild, DISABLED_Claim) {
  const std::wstring name = Variable(kNameVariable);
  const std::wstring expect = Variable(kExpectVariable);
  ASSERT_FALSE(name.empty());
  SingleInstance claim(name);
  // In "hold" mode the child must be first, signals claimed, and keeps claim alive until the
  // parent sets release or kBoundMs passes.
  if (expect == L"hold") {
    ASSERT_FALSE(claim.AlreadyRunning());
    Handle claimed(NamedEvent(name + L"-claimed"));
    Handle release(NamedEvent(name + L"-release"));
    ::SetEvent(claimed.Get());
    ASSERT_EQ(::WaitForSingleObject(release.Get(), kBoundMs), WAIT_OBJECT_0);
  } else {
    EXPECT_EQ(claim.AlreadyRunning(), expect == L"running");
  }
  // ran is set only when every check passed. The temporary Handle closes the child's copy after
  // SetEvent, and the parent's handle keeps the event alive.
  if (!::testing::Test::HasFailure()) ::SetEvent(Handle(NamedEvent(RanEventName(name, expect))).Get());
}

}  // namespace
}  // namespace cdv::win
