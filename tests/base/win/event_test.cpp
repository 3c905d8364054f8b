/*
 * Checks the Event wrapper: a manual-reset event stays signalled through waits until Reset, an
 * auto-reset event lets one wait through per signal, and Set wakes a waiter on another thread. A
 * moved-from, closed or default-made Event returns false from every call. Wait(0) polls without
 * blocking.
 */
#include "base/win/event.h"

#include <gtest/gtest.h>

#include <thread>
#include <utility>

namespace cdv::win {
namespace {

TEST(Event, ManualResetStaysSignalledUntilReset) {
  Event event(EventReset::kManual, false);
  ASSERT_TRUE(event);
  EXPECT_FALSE(event.Wait(0));
  EXPECT_TRUE(event.Set());
  EXPECT_TRUE(event.Wait(0));
  EXPECT_TRUE(event.Wait(0)) << "a wait leaves a manual-reset event signalled";
  EXPECT_TRUE(event.Reset());
  EXPECT_FALSE(event.Wait(0));
}

TEST(Event, AutoResetLetsOneWaitThrough) {
  Event event(EventReset::kAuto, true);
  EXPECT_TRUE(event.Wait(0));
  EXPECT_FALSE(event.Wait(0));
  // Set followed by Reset before any wait leaves the event unsignalled.
  event.Set();
  event.Reset();
  EXPECT_FALSE(event.Wait(0));
}

TEST(Event, WakesAWaiterOnAnotherThread) {
  Event go(EventReset::kManual, false);
  Event answered(EventReset::kManual, false);
  std::thread waiter([&] {
    if (go.Wait()) answered.Set();
  });
  EXPECT_FALSE(answered.Wait(0));
  go.Set();
  // The bounded wait makes a lost wake fail the test rather than hang it; the join keeps the
  // captured references alive until the thread ends.
  EXPECT_TRUE(answered.Wait(30000));
  waiter.join();
}

TEST(Event, MovesAndNoneFailQuietly) {
  Event first(EventReset::kManual, false);
  Event second(std::move(first));
  EXPECT_FALSE(first);
  EXPECT_FALSE(first.Set());
  EXPECT_FALSE(first.Reset());
  EXPECT_FALSE(first.Wait(0));
  EXPECT_TRUE(second.Set());
  EXPECT_TRUE(second.Wait(0));

  // Closing twice is allowed.
  second.Close();
  second.Close();
  EXPECT_FALSE(second);
  EXPECT_FALSE(Event().Wait(0));
}

}  // namespace
}  // namespace cdv::win
