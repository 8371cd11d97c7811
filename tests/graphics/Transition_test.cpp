// Transition effects 0-27 on surfaces, on the virtual clock: final pictures, frame counts and
// positions from the effects' formulas, skip requests, and slots smaller than the screen.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>

#include "graphics/Transition.h"
#include "graphics/TransitionClock.h"
#include "graphics/TransitionEffects.h"
#include "tests/support/EffectFakeScreen.h"

namespace {

class TransitionTest : public EffectTest {
 protected:
  // Source pattern 1 into a shown surface with pattern 2.
  void Prepare(int32_t sw, int32_t sh, int32_t dw, int32_t dh) {
    m_source = MakePattern(sw, sh, 1);
    m_shown = MakePattern(dw, dh, 2);
    m_screen.SetShown(m_shown.get());
  }
  TransitionResult Run(int32_t effect, int32_t duration, SurfaceRect r, SurfacePoint d,
                       int32_t p9 = 0, int32_t p10 = 0, int32_t p11 = 0, int32_t p12 = 0) {
    CTransitionEffects fx(&m_screen);
    return fx.Run(*m_source, *m_shown, {0, 0}, r.left, r.top, r.Width(), r.Height(), d.x, d.y,
                  duration, p9, p10, p11, p12, effect);
  }
  // Inside the destination area the source, elsewhere the old picture.
  void ExpectCopied(SurfaceRect r, SurfacePoint d) {
    for (int32_t y = 0; y < m_shown->GetHeight(); ++y)
      for (int32_t x = 0; x < m_shown->GetWidth(); ++x) {
        int32_t sx = x - d.x + r.left, sy = y - d.y + r.top;
        bool in = x >= d.x && y >= d.y && sx < r.right && sy < r.bottom && sx < m_source->GetWidth() &&
                  sy < m_source->GetHeight();
        uint32_t want = in ? Pattern(sx, sy, 1) : Pattern(x, y, 2);
        ASSERT_EQ(Pixel(*m_shown, x, y), want) << x << "," << y;
      }
  }
  // With sourceOnly, the pixels beyond a smaller source are not looked at: the sliding pieces
  // may have left parts of the source there.
  void ExpectWholeSource(bool sourceOnly = false) {
    for (int32_t y = 0; y < m_shown->GetHeight(); ++y)
      for (int32_t x = 0; x < m_shown->GetWidth(); ++x) {
        bool in = x < m_source->GetWidth() && y < m_source->GetHeight();
        if (sourceOnly && !in) continue;
        ASSERT_EQ(Pixel(*m_shown, x, y), in ? Pattern(x, y, 1) : Pattern(x, y, 2)) << x << "," << y;
      }
  }

  std::unique_ptr<CDibSurface> m_source, m_shown;
};

struct EffectCase {
  int32_t effect;
  int32_t p9, p10, p11, p12;
};

const EffectCase kRectEffects[] = {{0, 0, 0, 0, 0},  {1, 0, 0, 0, 0},  {2, 0, 0, 0, 0},  {3, 0, 0, 0, 0},
                                   {4, 0, 0, 0, 0},  {5, 0, 0, 0, 0},  {6, 0, 0, 0, 0},  {7, 0, 0, 0, 0},
                                   {8, 0, 0, 0, 0},  {9, 0, 0, 0, 0},  {11, 0, 0, 0, 0}, {13, 10, 4, 0, 0},
                                   {14, 10, 4, 0, 0}, {15, 40, 10, 0, 0}, {16, 40, 10, 0, 0}, {17, 0, 0, 0, 0},
                                   {13, -5, -3, 0, 0}, {15, -1, -1, 0, 0}};

}  // namespace

TEST_F(TransitionTest, EveryAreaEffectEndsWithTheSourceInItsArea) {
  for (const EffectCase& c : kRectEffects) {
    for (int32_t duration : {0, 90}) {
      Prepare(300, 200, 320, 240);
      SurfaceRect r{20, 10, 260, 190};
      SurfacePoint d{50, 30};  // clipped: the area runs past the shown surface's right edge
      TransitionResult res = Run(c.effect, duration, r, d, c.p9, c.p10, c.p11, c.p12);
      EXPECT_EQ(res, c.effect == 17 && duration == 0 ? TransitionResult::kInstantCopy
                                                     : TransitionResult::kLogCopy);
      if (res == TransitionResult::kInstantCopy) continue;
      ExpectCopied(r, d);
      EXPECT_EQ(m_screen.m_inTransition, 0);
    }
  }
}

TEST_F(TransitionTest, SkipEndsEveryEffectWithItsFinalPicture) {
  for (const EffectCase& c : kRectEffects) {
    Prepare(800, 600, 800, 600);
    SkipFrom(0);
    uint32_t start = Now();
    Run(c.effect, 5000, {0, 0, 800, 600}, {0, 0}, c.p9, c.p10, c.p11, c.p12);
    ExpectWholeSource();
    // Nothing waits the full time (band dissolves and blinds have no skip test).
    // The dissolve still completes at 63/64 of its time.
    if (c.effect == 1 || c.effect == 9 || c.effect == 17) {
      EXPECT_LT(Now() - start, 100u) << c.effect;
    }
  }
  for (int32_t effect = 22; effect <= 27; ++effect) {
    Prepare(800, 600, 800, 600);
    SkipFrom(0);
    uint32_t start = Now();
    Run(effect, 5000, {0, 0, 800, 600}, {0, 0}, 0, 60, effect - 26, 1000);
    ExpectWholeSource();
    EXPECT_LT(Now() - start, 100u) << effect;
  }
}

TEST_F(TransitionTest, DissolveDraws63PhasesAndTheFinalCopy) {
  Prepare(800, 600, 800, 600);
  Run(0, 640, {0, 0, 800, 600}, {0, 0});
  EXPECT_EQ(m_screen.Count('P'), 64u);
  // The final copy comes at 63/64 of the duration.
  EXPECT_EQ(m_screen.m_calls.back().time, 1000u + 630u);
  // Ctrl stops the phase frames after the first; the picture is still completed at 63/64.
  Prepare(800, 600, 800, 600);
  m_screen.m_calls.clear();
  SkipFrom(0);
  uint32_t start = Now();
  Run(0, 640, {0, 0, 800, 600}, {0, 0});
  EXPECT_EQ(m_screen.Count('P'), 2u);
  EXPECT_EQ(m_screen.m_calls.back().time, start + 630u);
  ExpectWholeSource();
}

TEST_F(TransitionTest, WipeOf800ColumnsWithoutTimeTakes100FramesOf8) {
  for (int32_t effect : {1, 2}) {
    Prepare(800, 600, 800, 600);
    m_screen.m_calls.clear();
    Run(effect, 0, {0, 0, 800, 600}, {0, 0});
    ASSERT_EQ(m_screen.Count('P'), 100u);
    std::set<int32_t> lefts;
    for (const auto& call : m_screen.m_calls)
      if (call.kind == 'P') {
        EXPECT_EQ(call.rect.Width(), 8);
        EXPECT_EQ(call.rect.Height(), 600);
        lefts.insert(call.rect.left);
      }
    EXPECT_EQ(lefts.size(), 100u);
    EXPECT_EQ(m_screen.m_calls.front().rect.left, effect == 1 ? 0 : 792);
    ExpectWholeSource();
  }
}

TEST_F(TransitionTest, MosaicInOn800x600HasTenFramesFromOneFlatColour) {
  Prepare(800, 600, 800, 600);
  std::vector<uint32_t> times;
  bool checkedFirst = false;
  m_screen.m_onCall = [&](const CEffectFakeScreen::Call& call) {
    if (call.kind != 'P') return;
    times.push_back(call.time);
    if (!checkedFirst) {
      checkedFirst = true;
      for (int32_t y = 0; y < 600; y += 37)
        for (int32_t x = 0; x < 800; x += 41) ASSERT_EQ(Pixel(*m_shown, x, y), Pattern(0, 0, 1));
    }
  };
  Run(9, 1000, {0, 0, 800, 600}, {0, 0});
  ASSERT_EQ(times.size(), 10u);
  for (size_t k = 0; k < times.size(); ++k) EXPECT_EQ(times[k], 1000u + 100u * k);
  ExpectWholeSource();
}

TEST_F(TransitionTest, CentreSampledMosaicTakesBlockCentres) {
  Prepare(800, 600, 800, 600);
  int frame = 0;
  m_screen.m_onCall = [&](const CEffectFakeScreen::Call& call) {
    if (call.kind != 'P' || ++frame != 9) return;  // block size 4
    EXPECT_EQ(Pixel(*m_shown, 5, 6), Pattern(6, 6, 1));
    EXPECT_EQ(Pixel(*m_shown, 799, 599), Pattern(798, 598, 1));  // cut block at the corner
  };
  Run(11, 0, {0, 0, 800, 600}, {0, 0});
  EXPECT_EQ(frame, 10);
}

TEST_F(TransitionTest, MosaicOutEndsBlackAndIsLoggedAsBlack) {
  for (int32_t effect : {10, 12}) {
    Prepare(800, 600, 800, 600);
    m_screen.m_calls.clear();
    EXPECT_EQ(Run(effect, 100, {0, 0, 300, 200}, {10, 20}), TransitionResult::kLogBlack);
    EXPECT_EQ(m_screen.Count('P'), 9u);  // blocks 2 .. 512, the first not below 300 and 200
    for (int32_t y = 0; y < 600; y += 7)
      for (int32_t x = 0; x < 800; x += 7) {
        bool in = x >= 10 && x < 310 && y >= 20 && y < 220;
        ASSERT_EQ(Pixel(*m_shown, x, y), in ? 0u : Pattern(x, y, 2));
      }
  }
}

TEST_F(TransitionTest, BlindsOfPeriod10AndSlice4DrawSlices442) {
  Prepare(800, 600, 800, 600);
  int step = 0;
  m_screen.m_onCall = [&](const CEffectFakeScreen::Call& call) {
    if (call.kind != 'P' || (call.rect.top != 0 && call.rect.top != 4 && call.rect.top != 8)) return;
    ++step;
    int32_t want = step == 3 ? 2 : 4;
    EXPECT_EQ(call.rect.Height(), want) << step;
    EXPECT_EQ(call.rect.Width(), 800);
    // Rows of later steps are still the old picture.
    EXPECT_EQ(Pixel(*m_shown, 3, 9), step == 3 ? Pattern(3, 9, 1) : Pattern(3, 9, 2));
  };
  Run(13, 30, {0, 0, 800, 600}, {0, 0}, 10, 4);
  EXPECT_EQ(step, 3);
  EXPECT_EQ(m_screen.Count('P'), 3u * 60u);  // 60 periods per step
  ExpectWholeSource();
}

TEST_F(TransitionTest, SlatsOfPeriod40AndSlice10Over600RowsTake30Frames) {
  Prepare(800, 600, 800, 600);
  std::set<uint32_t> times;
  m_screen.m_onCall = [&](const CEffectFakeScreen::Call& call) {
    if (call.kind == 'P') times.insert(call.time);
  };
  Run(15, 300, {0, 0, 800, 600}, {0, 0}, 40, 10);
  EXPECT_EQ(m_screen.Count('P'), 60u);  // two slats per frame
  EXPECT_EQ(times.size(), 30u);         // one frame every 10 ms
  ExpectWholeSource();
  // The first pass's front slat of period 0 and its back slat of the last period.
  EXPECT_EQ(m_screen.m_calls[0].rect.top, 0);
  EXPECT_EQ(m_screen.m_calls[1].rect.top, 590);
}

TEST_F(TransitionTest, SlatsOfAHugePeriodSkipTheirBlankPasses) {
  // Period 2^31 - 1 with slice 1: a billion passes, of which only the first 600 touch the area.
  Prepare(800, 600, 800, 600);
  std::vector<uint32_t> times;
  m_screen.m_onCall = [&](const CEffectFakeScreen::Call& call) {
    if (call.kind == 'P') times.push_back(call.time);
  };
  Run(15, 1000, {0, 0, 800, 600}, {0, 0}, 0x7FFFFFFF, 1);
  EXPECT_EQ(m_screen.Count('P'), 600u);  // one front slat per row; the back slats lie past it
  ExpectWholeSource();
  ASSERT_FALSE(times.empty());
  EXPECT_LE(times.back(), times.front() + 1000u);
}

TEST_F(TransitionTest, CrossfadeReachesLevel255AndMixesHalvesPerFrame) {
  Prepare(64, 48, 64, 48);
  int frames = 0;
  m_screen.m_onCall = [&](const CEffectFakeScreen::Call& call) {
    if (call.kind != 'B') return;
    if (++frames == 1) {
      // Level 1 over x + y odd only; the others still show the old picture.
      const CDibSurface& w = *m_screen.m_overlay;
      uint8_t o = static_cast<uint8_t>(Pattern(1, 0, 2)), n = static_cast<uint8_t>(Pattern(1, 0, 1));
      EXPECT_EQ(w.GetRow(0)[4], static_cast<uint8_t>(o - o * 1 / 255 + n * 1 / 255));
      EXPECT_EQ(Pixel(w, 0, 0), Pattern(0, 0, 2));
    }
  };
  Run(17, 255, {0, 0, 64, 48}, {0, 0});
  EXPECT_EQ(frames, 255);  // one level per ms of the virtual clock
  EXPECT_EQ(m_screen.m_overlay, nullptr);
  EXPECT_TRUE(m_screen.m_warnings.empty());
  ExpectWholeSource();
}

TEST_F(TransitionTest, CrossfadeOverAnEmptyAreaDoesNothingAndWarnsNobody) {
  Prepare(64, 48, 64, 48);
  Run(17, 100, {0, 0, 0, 10}, {0, 0});
  Run(17, 100, {0, 0, 10, 10}, {64, 0});
  EXPECT_TRUE(m_screen.m_warnings.empty());
  EXPECT_EQ(m_screen.Count('B'), 0u);
}

TEST_F(TransitionTest, EffectsWithoutRoutineDrawNothing) {
  for (int32_t effect : {18, 19, 20, 21, -1, 28, 1000}) {
    Prepare(64, 48, 64, 48);
    EXPECT_EQ(Run(effect, 100, {0, 0, 64, 48}, {0, 0}), TransitionResult::kNothing);
    EXPECT_EQ(Pixel(*m_shown, 5, 5), Pattern(5, 5, 2));
  }
  EXPECT_TRUE(m_screen.m_calls.empty());
}

TEST_F(TransitionTest, EightBitSourcesCopyTheirPaletteEntries) {
  uint8_t palette[1024];
  for (int i = 0; i < 256; ++i) {
    palette[i * 4] = static_cast<uint8_t>(i);
    palette[i * 4 + 1] = static_cast<uint8_t>(255 - i);
    palette[i * 4 + 2] = 7;
    palette[i * 4 + 3] = 0;
  }
  for (int32_t effect : {0, 3, 5, 9, 13, 17}) {
    auto src = std::make_unique<CDibSurface>();
    src->Create8Bit(30, 20, palette);
    for (int32_t y = 0; y < 20; ++y)
      for (int32_t x = 0; x < 30; ++x) src->GetRow(y)[x] = static_cast<uint8_t>(x * 8 + y);
    m_shown = MakePattern(40, 40, 2);
    m_screen.SetShown(m_shown.get());
    CTransitionEffects fx(&m_screen);
    fx.Run(*src, *m_shown, {0, 0}, 0, 0, 30, 20, 5, 5, 20, 3, 2, 0, 0, effect);
    EXPECT_EQ(fx.m_trSourceBytesPerPixel, 1);
    for (int32_t y = 0; y < 20; ++y)
      for (int32_t x = 0; x < 30; ++x) {
        uint8_t i = static_cast<uint8_t>(x * 8 + y);
        ASSERT_EQ(Pixel(*m_shown, x + 5, y + 5), uint32_t{i} | uint32_t(255 - i) << 8 | 7u << 16) << effect;
      }
  }
}

// --- transition objects ---

TEST_F(TransitionTest, ClosingSlideAtFortyPercent) {
  Prepare(800, 600, 800, 600);
  CSplitCloseH slide;
  SplitSlideParams p{&m_screen, 1000, m_source.get(), m_shown.get(), m_shown.get()};
  ASSERT_TRUE(slide.Init(&p));
  EXPECT_FALSE(slide.Step(0));
  ASSERT_TRUE(slide.Step(400));
  slide.Draw();
  for (int32_t x : {0, 159}) EXPECT_EQ(Pixel(*m_shown, x, 10), Pattern(x + 240, 10, 1));
  for (int32_t x : {640, 799}) EXPECT_EQ(Pixel(*m_shown, x, 10), Pattern(x - 240, 10, 1));
  for (int32_t x : {160, 400, 639}) EXPECT_EQ(Pixel(*m_shown, x, 10), Pattern(x, 10, 2));
  EXPECT_EQ(slide.m_done, 0);
  ASSERT_TRUE(slide.Step(600));
  slide.Draw();
  EXPECT_EQ(slide.m_done, 1);
  ExpectWholeSource();
}

TEST_F(TransitionTest, OpeningSlideAtFortyPercent) {
  Prepare(800, 600, 800, 600);
  CSplitOpenH slide;
  SplitSlideParams p{&m_screen, 1000, m_source.get(), m_shown.get(), m_shown.get()};
  ASSERT_TRUE(slide.Init(&p));
  ASSERT_TRUE(slide.Step(400));
  slide.Draw();
  for (int32_t x : {0, 239}) EXPECT_EQ(Pixel(*m_shown, x, 3), Pattern(x + 160, 3, 2));
  for (int32_t x : {560, 799}) EXPECT_EQ(Pixel(*m_shown, x, 3), Pattern(x - 160, 3, 2));
  for (int32_t x : {240, 559}) EXPECT_EQ(Pixel(*m_shown, x, 3), Pattern(x, 3, 1));
  EXPECT_EQ(m_screen.m_calls.back().rect, (SurfaceRect{0, 0, 800, 600}));
}

TEST_F(TransitionTest, VerticalSlidesMoveRows) {
  Prepare(800, 600, 800, 600);
  CSplitCloseV slide;
  SplitSlideParams p{&m_screen, 1000, m_source.get(), m_shown.get(), m_shown.get()};
  ASSERT_TRUE(slide.Init(&p));
  slide.Step(500);  // p = 150
  slide.Draw();
  EXPECT_EQ(Pixel(*m_shown, 7, 0), Pattern(7, 150, 1));
  EXPECT_EQ(Pixel(*m_shown, 7, 599), Pattern(7, 449, 1));
  EXPECT_EQ(Pixel(*m_shown, 7, 300), Pattern(7, 300, 2));
}

TEST_F(TransitionTest, StripeWipeStaggersItsStripes) {
  Prepare(800, 600, 800, 600);
  CStripeWipe wipe;
  StripeWipeParams p{&m_screen, m_source.get(), m_shown.get(), 3000, 60, 1000, 0};
  ASSERT_TRUE(wipe.Init(&p));
  EXPECT_EQ(wipe.m_stripeCount, 10u);
  EXPECT_EQ(wipe.m_wipeTime, 2000u);
  EXPECT_EQ(wipe.m_staggerStep, 100u);
  wipe.Step(100);
  wipe.Draw();
  EXPECT_EQ(Pixel(*m_shown, 0, 540), Pattern(0, 540, 2));  // stripe 9 starts at 100 ms
  wipe.Step(100);
  wipe.Draw();
  // 100 ms into its 2000: 3 of its 60 rows.
  for (int32_t y : {540, 543}) EXPECT_EQ(Pixel(*m_shown, 0, y), Pattern(0, y, 1)) << y;
  EXPECT_EQ(Pixel(*m_shown, 0, 544), Pattern(0, 544, 2));
  EXPECT_EQ(Pixel(*m_shown, 0, 480), Pattern(0, 480, 2));  // stripe 8 starts at 200 ms
  EXPECT_EQ(Pixel(*m_shown, 0, 0), Pattern(0, 0, 2));  // stripe 0 waits until 1000 ms
  // A frame a second late advances the wipe by 200 ms only.
  wipe.Step(1000);
  wipe.Draw();
  EXPECT_EQ(wipe.m_elapsed, 400u);
  EXPECT_EQ(Pixel(*m_shown, 0, 549), Pattern(0, 549, 1));
  EXPECT_EQ(Pixel(*m_shown, 0, 550), Pattern(0, 550, 2));
}

TEST_F(TransitionTest, StripeWidthSevenLeavesAnUndelayedLastStripe) {
  Prepare(800, 600, 800, 600);
  CStripeWipe wipe;
  StripeWipeParams p{&m_screen, m_source.get(), m_shown.get(), 3000, 7, 850, 0};
  ASSERT_TRUE(wipe.Init(&p));
  EXPECT_EQ(wipe.m_stripeCount, 85u);
  wipe.Step(310);
  wipe.Draw();  // capped at 200 ms: 200 * 7 / 2150 rounds to 0 rows
  EXPECT_EQ(Pixel(*m_shown, 0, 595), Pattern(0, 595, 2));
  wipe.Step(110);
  wipe.Draw();  // 310 ms: one row of the undelayed stripe, none of stripe 84 (300 ms)
  EXPECT_EQ(Pixel(*m_shown, 0, 595), Pattern(0, 595, 1));
  EXPECT_EQ(Pixel(*m_shown, 0, 596), Pattern(0, 596, 1));
  EXPECT_EQ(Pixel(*m_shown, 0, 597), Pattern(0, 597, 2));
  EXPECT_EQ(Pixel(*m_shown, 0, 588), Pattern(0, 588, 2));
}

TEST_F(TransitionTest, StripeWipeWithDegenerateParametersStillEnds) {
  struct {
    int32_t width, stagger, duration, kind;
  } cases[] = {{601, 100, 300, 0},  // no whole stripe
               {801, 100, 300, 2},
               {10, 300, 300, 1},   // no time left to wipe
               {10, 900, 300, 3},   // stagger above the duration
               {0, 0, 0, 0},
               {-4, -1, 50, 7}};
  for (auto c : cases) {
    Prepare(800, 600, 800, 600);
    Run(26, c.duration, {0, 0, 1, 1}, {0, 0}, 0, c.width, c.kind, c.stagger);
    ExpectWholeSource();
  }
}

TEST_F(TransitionTest, FullScreenEffectsOnSlotsSmallerThanTheScreen) {
  for (int32_t effect = 22; effect <= 27; ++effect)
    for (auto size : {std::pair{300, 200}, std::pair{900, 700}}) {
      Prepare(size.first, size.second, 320, 240);
      Run(effect, 300, {0, 0, 1, 1}, {0, 0}, 0, 30, effect == 27 ? 2 : 0, 100);
      ExpectWholeSource(true);
    }
}

// Every effect with script values at the ends of the int32 range for its area, its destination,
// its view origin and its own parameters: no arithmetic on them may overflow (the sanitizer
// build stops at the first that does), and each ends in bounded time.
TEST_F(TransitionTest, ExtremeOperandsOverflowNothing) {
  const int32_t kMin = INT32_MIN, kMax = INT32_MAX;
  const struct {
    int32_t x, y, w, h, dx, dy;
  } areas[] = {
      {kMax, kMax, kMax, kMax, kMax, kMax},
      {kMin, kMin, kMax, kMax, kMin, kMin},
      {0, 0, kMax, kMax, kMin, kMax},
      {-10, -10, kMin, kMin, 10, 10},
  };
  const int32_t params[][4] = {{kMax, kMax, kMax, kMax}, {kMin, kMin, kMin, kMin}, {1, kMax, -1, kMin}};
  AdvancePerPump(5);
  for (int32_t effect = 0; effect <= 27; ++effect) {
    for (const auto& a : areas) {
      for (const auto& p : params) {
        for (SurfacePoint origin : {SurfacePoint{0, 0}, SurfacePoint{kMax, kMin}}) {
          Prepare(64, 48, 80, 60);
          CTransitionEffects fx(&m_screen);
          uint32_t start = Now();
          fx.Run(*m_source, *m_shown, origin, a.x, a.y, a.w, a.h, a.dx, a.dy, 200, p[0], p[1], p[2],
                 p[3], effect);
          EXPECT_LT(Now() - start, 5000u) << "effect " << effect;
        }
      }
    }
  }
}

// A close request waiting among the window's events ends every effect at once with its final
// picture and stays queued, however long the script made the effect.
TEST_F(TransitionTest, CloseRequestEndsEveryEffectAtOnce) {
  PlatformEvent close;
  close.type = PlatformEventType::Close;
  for (int32_t effect = 0; effect <= 27; ++effect) {
    Prepare(800, 600, 800, 600);
    m_backend.PushEvent(close);
    uint32_t start = Now();
    Run(effect, kMaxEffectDurationMs, {0, 0, 800, 600}, {0, 0}, 10, 60, 4, 1000);
    EXPECT_LT(Now() - start, 100u) << effect;
    EXPECT_TRUE(m_backend.IsClosePending());
    PlatformEvent taken;
    while (m_backend.PollEvent(taken)) {
    }
  }
}

TEST(EffectDuration, ScriptDurationsAreHeldToAMinute) {
  EXPECT_EQ(ScaleEffectDuration(INT32_MAX, 0, false), kMaxEffectDurationMs);
  EXPECT_EQ(ScaleEffectDuration(INT32_MIN, 0, false), -kMaxEffectDurationMs);
  EXPECT_EQ(ScaleEffectDuration(120000, 50, false), 60000);
  EXPECT_EQ(ScaleEffectDuration(3000, 50, false), 1500);
  EXPECT_EQ(ScaleEffectDuration(INT32_MAX, 0, true), 0);
}
