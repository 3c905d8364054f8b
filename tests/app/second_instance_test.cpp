// The real program: a second start exits at once with 0 while the first
// runs, and the first ends with 1000 from its close button.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/ui/harness/running_program.h"

namespace {

using uitest::RunningProgram;

TEST(Program, SecondInstanceExitsAtOnceAndTheFirstClosesWith1000) {
  const std::wstring exe = uitest::TestProgramFolder() + L"Cardivane.exe";
  ASSERT_NE(::GetFileAttributesW(exe.c_str()), INVALID_FILE_ATTRIBUTES) << "Cardivane.exe beside the test";

  RunningProgram first(exe, L"--ignored argument");
  ASSERT_TRUE(first.Started());
  HWND main = first.WaitForMainWindow(20000);
  ASSERT_NE(main, nullptr);

  RunningProgram second(exe, L"--ignored argument");
  ASSERT_TRUE(second.Started());
  EXPECT_EQ(second.WaitForExit(10000), 0u);
  EXPECT_EQ(second.WaitForMainWindow(200), nullptr) << "the second start shows nothing";
  EXPECT_TRUE(first.Running()) << "the first runs on";

  ::PostMessageW(main, WM_COMMAND, MAKEWPARAM(1000, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(main, 1000)));
  EXPECT_EQ(first.WaitForExit(10000), 1000u);
}

}  // namespace
