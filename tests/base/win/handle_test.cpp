/*
 * Checks that Handle closes its handle once, when the last owner ends; moves pass ownership on,
 * assignment closes what was held before, and Release hands the raw handle back without closing
 * it. Null and INVALID_HANDLE_VALUE both count as none. IsOpen asks GetHandleInformation, which
 * fails for a value that is no longer open.
 */
#include "base/win/handle.h"

#include <gtest/gtest.h>

#include <utility>

namespace cdv::win {
namespace {

bool IsOpen(HANDLE handle) {
  DWORD flags = 0;
  return ::GetHandleInformation(handle, &flags) != 0;
}

HANDLE NewEvent() { return ::CreateEventW(nullptr, TRUE, FALSE, nullptr); }

TEST(Handle, TheLastOwnerClosesIt) {
  HANDLE raw = NewEvent();
  ASSERT_TRUE(IsOpen(raw));
  {
    Handle first(raw);
    Handle second(std::move(first));
    Handle third;
    third = std::move(second);
    Handle& same = third;
    // A self-move must keep the handle; had it closed it, the IsOpen check below would fail.
    third = std::move(same);
    EXPECT_FALSE(first);
    EXPECT_FALSE(second);
    EXPECT_EQ(third.Get(), raw);
    EXPECT_TRUE(IsOpen(raw)) << "moving closes nothing";
  }
  EXPECT_FALSE(IsOpen(raw));
}

TEST(Handle, AMovedFromOwnerNeverClosesAgain) {
  Handle moved(NewEvent());
  Handle owner(std::move(moved));
  owner.Close();
  // The system hands the freed value out again; a second close through the
  // moved-from object would end this unrelated event.
  Handle unrelated(NewEvent());
  { Handle gone(std::move(moved)); }
  moved.Close();
  owner.Close();
  EXPECT_TRUE(IsOpen(unrelated.Get()));
}

TEST(Handle, AssigningClosesWhatItHeld) {
  HANDLE dropped = NewEvent();
  HANDLE kept = NewEvent();
  Handle owner(dropped);
  owner = Handle(kept);
  EXPECT_FALSE(IsOpen(dropped));
  EXPECT_TRUE(IsOpen(kept));
  EXPECT_EQ(owner.Get(), kept);
}

TEST(Handle, NullAndInvalidAreNone) {
  for (HANDLE none : {static_cast<HANDLE>(nullptr), INVALID_HANDLE_VALUE}) {
    Handle handle(none);
    EXPECT_FALSE(handle);
    EXPECT_EQ(handle.Get(), nullptr);
  }
  // CreateFileW returns INVALID_HANDLE_VALUE on failure, so this checks that a real failure value
  // is treated as none.
  Handle missing(
      ::CreateFileW(L"C:\\cdv-no-such-folder\\none.bin", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  EXPECT_FALSE(missing);
}

TEST(Handle, ReleaseGivesUpOwnership) {
  HANDLE raw = nullptr;
  {
    Handle owner(NewEvent());
    raw = owner.Release();
    EXPECT_FALSE(owner);
  }
  // After Release the test owns the handle and closes it itself.
  EXPECT_TRUE(IsOpen(raw));
  ::CloseHandle(raw);
}

}  // namespace
}  // namespace cdv::win
