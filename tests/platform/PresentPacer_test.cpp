// When the real window shows its picture: changes that come faster than the screen can show
// them are gathered and shown together, never lost, and never held back while the game waits.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/PresentPacer.h"

namespace {

// A whole 800x600 picture whose every byte is `value`.
std::vector<uint8_t> Picture(uint8_t value) {
  return std::vector<uint8_t>(static_cast<size_t>(kClientWidth) * kClientHeight * 4, value);
}

uint8_t GatheredAt(const CPresentPacer& pacer, int32_t x, int32_t y) {
  return pacer.GetPixels()[static_cast<size_t>(y) * pacer.GetPitch() + static_cast<size_t>(x) * 4];
}

constexpr int32_t kPitch = kClientWidth * 4;

}  // namespace

TEST(PresentPacer, ChangesWithinTheIntervalWaitAndAreShownTogether) {
  CPresentPacer pacer;
  std::vector<uint8_t> a = Picture(1), b = Picture(2), c = Picture(3);
  // The first change is shown at once.
  ASSERT_TRUE(pacer.OnChanged(a.data(), kPitch, {0, 0, 800, 600}, 1000));
  EXPECT_EQ(pacer.TakeChanged(), (PlatformRect{0, 0, 800, 600}));
  pacer.OnShown(1010);  // showing took 10 ms
  // The interval counts from the end of the last show: changes up to 1024 wait.
  EXPECT_FALSE(pacer.OnChanged(b.data(), kPitch, {10, 20, 30, 40}, 1012));
  EXPECT_FALSE(pacer.OnChanged(c.data(), kPitch, {700, 500, 900, 700}, 1020));
  EXPECT_FALSE(pacer.TakeDue(1024, false));
  EXPECT_TRUE(pacer.IsPending());
  EXPECT_EQ(pacer.MsUntilDue(1021), 4u);  // how long a sleep may last before showing them
  ASSERT_TRUE(pacer.TakeDue(1025, false));
  // One show covers both waiting changes (the second cut to the window), with their pixels.
  EXPECT_EQ(pacer.TakeChanged(), (PlatformRect{10, 20, 800, 600}));
  EXPECT_EQ(GatheredAt(pacer, 15, 25), 2);
  EXPECT_EQ(GatheredAt(pacer, 799, 599), 3);
  EXPECT_EQ(GatheredAt(pacer, 5, 5), 1);
  EXPECT_FALSE(pacer.IsPending());
  EXPECT_EQ(pacer.MsUntilDue(1026), 0u);
  EXPECT_FALSE(pacer.TakeDue(5000, true));  // nothing left to show
}

TEST(PresentPacer, AWaitingChangeIsShownAtOnceWhenForced) {
  CPresentPacer pacer;
  std::vector<uint8_t> a = Picture(7);
  ASSERT_TRUE(pacer.OnChanged(a.data(), kPitch, {0, 0, 1, 1}, 50));
  pacer.TakeChanged();
  pacer.OnShown(50);
  ASSERT_FALSE(pacer.OnChanged(a.data(), kPitch, {100, 100, 200, 150}, 51));
  // The game is about to wait for events: what waits is shown however recent the last show.
  EXPECT_TRUE(pacer.TakeDue(51, true));
  EXPECT_EQ(pacer.TakeChanged(), (PlatformRect{100, 100, 200, 150}));
  // The clock may wrap between two shows.
  pacer.OnShown(0xFFFFFFF8u);
  EXPECT_FALSE(pacer.OnChanged(a.data(), kPitch, {0, 0, 8, 8}, 2));
  EXPECT_TRUE(pacer.TakeDue(7, false));
}

TEST(PresentPacer, RectanglesOutsideTheWindowChangeNothing) {
  CPresentPacer pacer;
  std::vector<uint8_t> a = Picture(9);
  EXPECT_FALSE(pacer.OnChanged(a.data(), kPitch, {800, 0, 900, 600}, 10));
  EXPECT_FALSE(pacer.OnChanged(a.data(), kPitch, {-50, -50, 0, 600}, 10));
  EXPECT_FALSE(pacer.OnChanged(nullptr, kPitch, {0, 0, 10, 10}, 10));
  EXPECT_FALSE(pacer.IsPending());
  EXPECT_TRUE(pacer.TakeChanged().IsEmpty());
  EXPECT_EQ(GatheredAt(pacer, 0, 0), 0);
}
