// Manual-reset events, waiting for any of them, and joinable threads.
#include <gtest/gtest.h>

#include <atomic>

#include "platform/SyncEvent.h"
#include "platform/SyncThread.h"

TEST(SyncEvent, ManualResetStaysSetForEveryWaiterUntilReset) {
  CSyncEvent a, b, c;
  // The null entry is passed over but keeps its place, so b answers as index 2 and c as index 3.
  CSyncEvent* list[] = {&a, nullptr, &b, &c};
  EXPECT_EQ(WaitForAnyEvent(list, 4, 0), kWaitTimedOut);
  EXPECT_EQ(WaitForAnyEvent(list, 4, 5), kWaitTimedOut);  // a short real time-out
  c.Set();
  b.Set();
  EXPECT_EQ(WaitForAnyEvent(list, 4, 0), 2);  // the lowest signalled index
  // The wait above left b set, so even an unlimited wait returns at once.
  EXPECT_EQ(WaitForAnyEvent(list, 4, kWaitInfinite), 2);
  b.Reset();
  EXPECT_EQ(WaitForAnyEvent(list, 4, 0), 3);
  EXPECT_TRUE(c.IsSet());
  c.Reset();
  EXPECT_FALSE(c.IsSet());
}

TEST(SyncThread, AThreadWokenByAnEventEndsOnItsQuitFlag) {
  CSyncEvent wake, done;
  std::atomic<bool> quit{false};
  std::atomic<int> wakeups{0};
  CSyncThread thread;
  ASSERT_TRUE(thread.Start([&] {
    CSyncEvent* list[] = {&wake};
    for (;;) {
      if (WaitForAnyEvent(list, 1, kWaitInfinite) != 0) return;
      if (quit) return;
      ++wakeups;
      // Resetting before done is set matters: the other order could wipe out the test's second
      // wake.Set and leave Join waiting forever.
      wake.Reset();
      done.Set();
    }
  }));
  EXPECT_FALSE(thread.Start([] {}));  // one thread per object
  wake.Set();
  CSyncEvent* doneList[] = {&done};
  EXPECT_EQ(WaitForAnyEvent(doneList, 1, kWaitInfinite), 0);
  EXPECT_EQ(wakeups.load(), 1);
  EXPECT_TRUE(thread.IsRunning());
  // The flag goes up before the event; a thread woken first could miss it, count again and sleep
  // for good.
  quit = true;
  wake.Set();
  thread.Join();
  EXPECT_FALSE(thread.IsRunning());
}
