// Colour fades on the virtual clock: frame times from the level formula, the half-by-half
// checkerboard, the end states, and the effect-thread form giving up while the window closes.
#include <gtest/gtest.h>

#include "graphics/Fade.h"
#include "graphics/TransitionClock.h"
#include "tests/support/EffectFakeScreen.h"

namespace {

class FadeTest : public EffectTest {};

}  // namespace

TEST_F(FadeTest, FadeOutToRedFromLevel1To255) {
  auto shown = MakePattern(800, 600, 2);
  m_screen.SetShown(shown.get());
  std::vector<uint32_t> times;
  m_screen.m_onCall = [&](const CEffectFakeScreen::Call& call) {
    if (call.kind != 'B') return;
    times.push_back(call.time);
    if (times.size() == 1) {
      const CDibSurface& w = *m_screen.m_overlay;
      // Weight 254 for the picture on x + y odd; the other half is untouched.
      uint32_t p = Pattern(1, 0, 2);
      EXPECT_EQ(w.GetRow(0)[4 + 2], static_cast<uint8_t>(((p >> 16 & 255) * 254 + 255 * 1) / 255));
      EXPECT_EQ(w.GetRow(0)[4 + 0], static_cast<uint8_t>(((p & 255) * 254) / 255));
      EXPECT_EQ(Pixel(w, 0, 0), Pattern(0, 0, 2));
    }
  };
  uint32_t start = Now();
  ASSERT_TRUE(RunColorFade(m_screen, {shown.get(), {0, 0}, nullptr, 1000, 255, 0, 0, false}));
  ASSERT_EQ(times.size(), 255u);
  EXPECT_EQ(times.front(), start + 4);
  EXPECT_EQ(times.back(), start + 1000);
  EXPECT_EQ(Pixel(*shown, 0, 0), 0xFF0000u);
  EXPECT_EQ(Pixel(*shown, 799, 599), 0xFF0000u);
  EXPECT_EQ(m_screen.m_overlay, nullptr);
  EXPECT_EQ(m_screen.m_calls.back().kind, 'R');
}

TEST_F(FadeTest, FadeOutFillsTheVisiblePartAtTheViewOrigin) {
  auto shown = MakePattern(1600, 600, 2);
  m_screen.SetShown(shown.get(), {100, 0});
  ASSERT_TRUE(RunColorFade(m_screen, {shown.get(), {100, 0}, nullptr, 50, 0, 0, 255, false}));
  for (int32_t x : {99, 100, 899, 900})
    EXPECT_EQ(Pixel(*shown, x, 300), (x >= 100 && x < 900) ? 0x0000FFu : Pattern(x, 300, 2)) << x;
}

TEST_F(FadeTest, WithoutTimeNoFrameAndTheEndStateAtOnce) {
  auto shown = MakePattern(800, 600, 2);
  auto picture = MakePattern(800, 600, 1);
  m_screen.SetShown(shown.get());
  ASSERT_TRUE(RunColorFade(m_screen, {shown.get(), {0, 0}, picture.get(), 0, 10, 20, 30, false}));
  EXPECT_EQ(m_screen.Count('B'), 0u);
  EXPECT_EQ(Pixel(*shown, 123, 456), Pattern(123, 456, 1));
  ASSERT_TRUE(RunColorFade(m_screen, {shown.get(), {0, 0}, nullptr, 0, 10, 20, 30, false}));
  EXPECT_EQ(m_screen.Count('B'), 0u);
  EXPECT_EQ(Pixel(*shown, 123, 456), 0x0A141Eu);
}

TEST_F(FadeTest, FadeInEndsInThePictureAndSkipStopsTheFrames) {
  auto shown = MakePattern(800, 600, 2);
  auto picture = MakePattern(800, 600, 1);
  m_screen.SetShown(shown.get());
  SkipFrom(Now() + 100);
  ASSERT_TRUE(RunColorFade(m_screen, {shown.get(), {0, 0}, picture.get(), 1000, 0, 0, 0, false}));
  EXPECT_LT(m_screen.Count('B'), 30u);
  for (int32_t y = 0; y < 600; y += 11)
    for (int32_t x = 0; x < 800; x += 13) ASSERT_EQ(Pixel(*shown, x, y), Pattern(x, y, 1));
}

TEST_F(FadeTest, EffectThreadFormGivesUpWhileClosing) {
  auto shown = MakePattern(800, 600, 2);
  m_screen.SetShown(shown.get());
  m_screen.m_closing = true;
  ASSERT_TRUE(RunColorFade(m_screen, {shown.get(), {0, 0}, nullptr, 1000, 255, 255, 255, true}));
  EXPECT_TRUE(m_screen.m_calls.empty());
  // Closing during the frames: the remaining ones follow without waiting, no repaint at the end.
  m_screen.m_closing = false;
  m_onPump = [&] { m_screen.m_closing = Now() > 1100; };
  uint32_t start = Now();
  ASSERT_TRUE(RunColorFade(m_screen, {shown.get(), {0, 0}, nullptr, 1000, 255, 255, 255, true}));
  EXPECT_LT(Now() - start, 200u);
  EXPECT_EQ(m_screen.Count('R'), 0u);
  EXPECT_EQ(Pixel(*shown, 5, 5), 0xFFFFFFu);
}

// A view origin at the ends of the int32 range (a script value) leaves the picture as it was:
// nothing of the window lies inside it, and nothing overflows on the way.
TEST_F(FadeTest, OriginAtTheEndsOfTheRangeTouchesNothing) {
  auto shown = MakePattern(800, 600, 2);
  auto picture = MakePattern(800, 600, 3);
  m_screen.SetShown(shown.get());
  const SurfacePoint origins[] = {{INT32_MAX, INT32_MAX}, {INT32_MIN, INT32_MIN}, {INT32_MAX - 100, 0}};
  for (SurfacePoint origin : origins) {
    ASSERT_TRUE(RunColorFade(m_screen, {shown.get(), origin, nullptr, 50, 255, 0, 0, false}));
    ASSERT_TRUE(RunColorFade(m_screen, {shown.get(), origin, picture.get(), 50, 0, 0, 0, false}));
    EXPECT_EQ(Pixel(*shown, 0, 0), Pattern(0, 0, 2));
    EXPECT_EQ(Pixel(*shown, 799, 599), Pattern(799, 599, 2));
  }
}

// A close request waiting among the window's events ends a fade at once with its end state,
// however long the script made it, and stays queued for the message loop.
TEST_F(FadeTest, CloseRequestEndsTheFadeAtOnce) {
  auto shown = MakePattern(800, 600, 2);
  m_screen.SetShown(shown.get());
  AdvancePerPump(1);
  uint32_t start = Now();
  bool pushed = false;
  m_onPump = [&] {
    if (!pushed && Now() - start >= 300) {
      pushed = true;
      PlatformEvent close;
      close.type = PlatformEventType::Close;
      m_backend.PushEvent(close);
    }
  };
  ASSERT_TRUE(RunColorFade(m_screen, {shown.get(), {0, 0}, nullptr, kMaxEffectDurationMs, 0, 0, 255, false}));
  EXPECT_LT(Now() - start, 1000u);
  EXPECT_EQ(Pixel(*shown, 400, 300), 0x0000FFu);
  EXPECT_TRUE(m_backend.IsClosePending());
}
