// The display's effects end to end: what each leaves in the shown slot, and that replaying the
// VRAM log it wrote (as loading a saved game does) rebuilds the same picture.
#include <gtest/gtest.h>

#include "graphics/Display.h"
#include "tests/support/DisplayFakeHost.h"
#include "tests/support/EffectFakeScreen.h"

namespace {

// ResetDisplay builds a known start, a test runs its effects, and ExpectReplayMatches then checks
// the log against slot 0. Slot 2's background 10, 200, 30 reads back as 0x0AC81E, its square from
// (100, 100) to (149, 149) as 0xFA0000, and slot 0's blue 90 as 0x00005A; many pixel checks below
// rest on these three values.
class DisplayEffectsTest : public EffectTest {
 protected:
  void SetUp() override {
    EffectTest::SetUp();
    ResetDisplay();
  }
  void TearDown() override {
    // The host's pointer is cleared first, so it does not point at a destroyed display; the base
    // class is torn down last.
    m_host.m_display = nullptr;
    m_display.reset();
    EffectTest::TearDown();
  }
  // A fresh display: slot 2 a picture, slot 0 dark blue and shown.
  void ResetDisplay() {
    // Also called in the middle of a test: the assignment below destroys the old display, so the
    // host must have let go of it by then.
    m_host.m_display = nullptr;
    m_display = std::make_unique<CDisplay>(&m_host, &m_host);
    m_host.m_display = m_display.get();
    ASSERT_EQ(m_display->Init(), 1);
    ASSERT_EQ(m_display->SetupVram(2, 800, 600), 1);
    m_display->FillVram(2, 10, 200, 30);
    m_display->FillRectVram(2, 250, 0, 0, 100, 100, 50, 50, 0);
    ASSERT_EQ(m_display->SetupVram(0, 800, 600), 1);
    m_display->FillVram(0, 0, 0, 90);
    m_display->ShowVram(0, 0, 0);
  }
  // The shown slot rebuilt from the serialised log in a fresh display equals the real one.
  void ExpectReplayMatches(const char* what) {
    // The replay has its own host and display, so only the log's bytes carry the picture over.
    // Every fifth pixel each way is compared, 160 x 120 = 19,200 points. The bounds are fixed:
    // slot 0 must be at least 800 x 600 when this is called.
    uint32_t size = 0;
    auto block = m_display->SerializeVramLog(size);
    ASSERT_TRUE(block) << what;
    CDisplayFakeHost host;
    CDisplay replay(&host, &host);
    ASSERT_EQ(replay.Init(), 1);
    ASSERT_TRUE(replay.RestoreVramLog(block.get(), size));
    const CDibSurface* a = m_display->GetVram(0);
    const CDibSurface* b = replay.GetVram(0);
    ASSERT_TRUE(a && b);
    for (int32_t y = 0; y < 600; y += 5)
      for (int32_t x = 0; x < 800; x += 5)
        ASSERT_EQ(DisplayPixel(*b, x, y), DisplayPixel(*a, x, y)) << what << " " << x << "," << y;
  }
  // Reads slot 0 itself, not the window canvas and not whichever slot is on show.
  uint32_t Shown(int32_t x, int32_t y) { return DisplayPixel(*m_display->GetVram(0), x, y); }

  // Declared before the display, which is built with its address: members are destroyed in reverse
  // order, so the host outlives it.
  CDisplayFakeHost m_host;
  std::unique_ptr<CDisplay> m_display;
};

}  // namespace

TEST_F(DisplayEffectsTest, EveryEffectLeavesALogThatReplaysItsPicture) {
  for (int32_t effect : {0, 1, 4, 6, 7, 9, 10, 11, 12, 14, 15, 17, 22, 23, 24, 25, 26, 27}) {
    // Each effect starts from dark blue with a new log; otherwise the picture left by the effect
    // before could pass for this one's.
    ResetDisplay();
    m_display->Transition(2, 20, 30, 400, 300, 60, 70, 40, 8, 3, 0, 10, effect);
    if (effect < 22) {
      // The target is 400 x 300 at (60, 70), so its last pixel is (60 + 399, 70 + 299) = (459,
      // 369), and (460, 370) is just past the corner. Effects 10 and 12 end in black; the others
      // below 22 leave slot 2's background there, as the source corners (20, 30) and (419, 329)
      // lie clear of its square. From 22 on the effect reaches the slot's last pixel.
      uint32_t inside = (effect == 10 || effect == 12) ? 0u : 0x0AC81Eu;
      EXPECT_EQ(Shown(60, 70), inside) << effect;
      EXPECT_EQ(Shown(459, 369), inside) << effect;
      EXPECT_EQ(Shown(460, 370), 0x00005Au) << effect;
    } else {
      EXPECT_EQ(Shown(799, 599), 0x0AC81Eu) << effect;
    }
    ExpectReplayMatches(std::to_string(effect).c_str());
  }
}

TEST_F(DisplayEffectsTest, EffectsWithoutRoutineLogNothingAndRepaintTheWindow) {
  size_t records = m_display->GetVramLog().GetRecords().size();
  size_t repaints = m_host.m_repaints.size();
  m_display->Transition(2, 0, 0, 800, 600, 0, 0, 100, 0, 0, 0, 0, 19);
  EXPECT_EQ(m_display->GetVramLog().GetRecords().size(), records);
  ASSERT_EQ(m_host.m_repaints.size(), repaints + 1);
  EXPECT_EQ(m_host.m_repaints.back(), (SurfaceRect{0, 0, 800, 600}));
  // An empty source slot draws and logs nothing either.
  m_display->Transition(9, 0, 0, 800, 600, 0, 0, 100, 0, 0, 0, 0, 1);
  EXPECT_EQ(m_display->GetVramLog().GetRecords().size(), records);
  EXPECT_EQ(Shown(5, 5), 0x00005Au);
}

TEST_F(DisplayEffectsTest, InstantCrossfadeAndEffectSpeed) {
  m_host.m_saves.m_header.effectSpeed = 100;  // every duration becomes 0
  // The clock is read around the call: had any of the 5000 been waited out, Now() would have moved
  // on.
  uint32_t start = Now();
  m_display->Transition(2, 0, 0, 800, 600, 0, 0, 5000, 0, 0, 0, 0, 17);
  m_host.m_saves.m_header.effectSpeed = 0;
  EXPECT_EQ(Now(), start);
  EXPECT_EQ(Shown(120, 120), 0xFA0000u);
  ExpectReplayMatches("instant crossfade");
}

TEST_F(DisplayEffectsTest, FadesLogTheirEndState) {
  // Source slot -1 fades out to the given colour; a slot number fades in to that slot's picture,
  // here slot 2 with its square at (120, 120).
  m_display->FadeColor(30, -1, 0, 255, 0);
  EXPECT_EQ(Shown(400, 300), 0x00FF00u);
  ExpectReplayMatches("fade-out");
  m_display->FadeColor(30, 2, 0, 0, 0);
  EXPECT_EQ(Shown(120, 120), 0xFA0000u);
  EXPECT_EQ(m_display->m_overlay, nullptr);
  ExpectReplayMatches("fade-in");
  // A fade-in from an empty slot leaves everything as it was.
  size_t records = m_display->GetVramLog().GetRecords().size();
  m_display->FadeColor(30, 50, 255, 255, 255);
  EXPECT_EQ(Shown(120, 120), 0xFA0000u);
  EXPECT_EQ(m_display->GetVramLog().GetRecords().size(), records);
  // The effect thread's fade logs nothing and leaves the transition flag clear.
  m_display->FadeColorNoLog(30, -1, 1, 2, 3);
  EXPECT_EQ(Shown(5, 5), 0x010203u);
  EXPECT_EQ(m_display->GetVramLog().GetRecords().size(), records);
  EXPECT_EQ(m_display->m_inTransition, 0);
}

TEST_F(DisplayEffectsTest, BlendsMixAndAreLogged) {
  ASSERT_EQ(m_display->SetupVram(4, 100, 100), 1);
  m_display->FillVram(4, 255, 255, 255);
  ASSERT_EQ(m_display->SetupVram(0, 800, 600), 1);
  m_display->FillVram(0, 1, 1, 1);
  size_t repaints = m_host.m_repaints.size();
  // Columns 750 to 850 are asked for and cut at 800, and the repaint covers just that part. White
  // over 1 at 128 gives (255 * 128 >> 8) + (1 * 127 >> 8) = 127 + 0 = 0x7F.
  m_display->BlendVram(4, 0, 0, 100, 100, 0, 750, 10, 128);  // clipped at the right edge
  EXPECT_EQ(Shown(760, 20), 0x7F7F7Fu);
  EXPECT_EQ(m_host.m_repaints.size(), repaints + 1);
  EXPECT_EQ(m_host.m_repaints.back(), (SurfaceRect{750, 10, 800, 110}));
  ExpectReplayMatches("blend");
  m_display->AlphaBlendVram(4, 0, 0, 100, 100, 0, 200, 200, 200);
  EXPECT_EQ(Shown(250, 250), 0xC7C7C7u);  // (255 * 200 + 1 * 55) >> 8
  EXPECT_EQ(m_display->GetVramLog().GetRecords().back().operation, kVramOpAlphaBlend);
  ExpectReplayMatches("alpha blend");
  // Full opacity does not quite reach the source value: the shift divides by 256, not 255, so
  // white comes out as 254.
  m_display->AlphaBlendVram(4, 0, 0, 100, 100, 0, 0, 0, 255);
  EXPECT_EQ(Shown(50, 50), 0xFEFEFEu);  // (255 * 255 + 1 * 0) >> 8
}

TEST_F(DisplayEffectsTest, BlendsRepaintTheirAreaWhereverTheShownSlotLies) {
  ASSERT_EQ(m_display->SetupVram(4, 100, 100), 1);
  m_display->FillVram(4, 255, 255, 255);
  // A slot point shows at its position minus the origin: with -700, -500 the blend at (0, 0) lands
  // at (700, 500). With -INT32_MAX the near edge still fits at INT32_MAX but the far one, 100
  // more, does not; with INT32_MIN even the near edge is 2^31. INT32_MAX puts the area far off to
  // the left.
  struct Case {
    int32_t originX, originY;
    SurfaceRect repaint;  // empty: the blended area lies outside the window
  } cases[] = {
      {-700, -500, {700, 500, 800, 600}},
      {-INT32_MAX, -INT32_MAX, {}},  // the far edges pass the int32 range
      {INT32_MIN, INT32_MIN, {}},
      {INT32_MAX, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.originX);
    m_display->ShowVram(0, c.originX, c.originY);
    // Emptied after ShowVram, which repaints by itself, so that the list holds only what the two
    // blends ask for.
    m_host.m_repaints.clear();
    m_display->BlendVram(4, 0, 0, 100, 100, 0, 0, 0, 128);
    m_display->AlphaBlendVram(4, 0, 0, 100, 100, 0, 0, 0, 200);
    if (c.repaint.IsEmpty()) {
      EXPECT_TRUE(m_host.m_repaints.empty());
    } else {
      ASSERT_EQ(m_host.m_repaints.size(), 2u);
      EXPECT_EQ(m_host.m_repaints[0], c.repaint);
      EXPECT_EQ(m_host.m_repaints[1], c.repaint);
    }
  }
  EXPECT_NE(Shown(50, 50), 0x00005Au);  // the slot itself was blended every time
}

TEST_F(DisplayEffectsTest, RuleTransitionWithoutMaskCopiesAndLogs) {
  m_display->RuleTransition(0, 2, 1000, 0, 0, "NOMASK.bin");
  EXPECT_EQ(Shown(120, 120), 0xFA0000u);
  EXPECT_EQ(m_display->m_inTransition, 0);
  ExpectReplayMatches("rule");
}

TEST_F(DisplayEffectsTest, QuakeStepsThroughTheFrameTick) {
  ASSERT_TRUE(m_display->StartQuake(3, 10, 0, 600));
  EXPECT_EQ(m_display->m_state, 3);
  uint32_t now = 1000;
  std::vector<int32_t> modes;
  // The updates at 1000 to 1400 alternate modes 2 and 1; the sixth, at 1500, ends the quake, is
  // recorded as 0 and stops the loop through m_state. The cap of 10 keeps a quake that never ends
  // from hanging the test.
  for (int i = 0; i < 10 && m_display->m_state == 3; ++i, now += 100) {
    m_display->Update(now);
    modes.push_back(m_display->m_quakeActive ? m_display->m_quakeMode : 0);
  }
  EXPECT_EQ(modes, (std::vector<int32_t>{2, 1, 2, 1, 2, 0}));
  EXPECT_EQ(m_display->m_state, 0);
  EXPECT_FALSE(m_display->StartQuake(0, 10, 0, 600));
}

TEST_F(DisplayEffectsTest, ScrollBoxShowsItsViewAndCommitsAtTheEnd) {
  ASSERT_EQ(m_display->SetupVram(5, 1600, 600), 1);
  m_display->FillVram(5, 0, 0, 200);
  // The stripe fills columns 900 to 999, right before the end view at 1000: a view one pixel too
  // far left would put yellow at the box's corner.
  m_display->FillRectVram(5, 255, 255, 0, 900, 0, 100, 600, 0);
  SurfaceRect limit{0, 0, 1600, 600}, box{100, 100, 300, 300};
  SurfacePoint start{0, 0}, end{1000, 0};
  m_host.m_now = 0;
  ASSERT_TRUE(m_display->StartScrollBox(0, 5, &limit, &box, &start, &end, 1000));
  // The host's clock and the argument of Update move together, so both tell the same time. The
  // loop gives up at 5000 if the box never leaves state 2.
  for (uint32_t t = 100; t <= 5000 && m_display->m_state == 2; t += 100) {
    m_host.m_now = t;
    m_display->Update(t);
  }
  EXPECT_EQ(m_display->m_state, 0);
  // The end view {1000..1200} of the slot committed at the box's corner.
  EXPECT_EQ(Shown(100, 100), 0x0000C8u);
  EXPECT_EQ(Shown(5, 5), 0x00005Au);
  ASSERT_TRUE(m_display->StartScrollBox(5, 5, &limit, &box, &start, &start, 1000));
  m_display->Paint(nullptr);
  EXPECT_EQ(m_host.CanvasPixel(100, 100), 0x0000C8u);
  m_display->ScrollBoxClick();
  EXPECT_EQ(m_display->GetScrollBox().m_boxActive, 0);
}

// While a scroll box is on screen a capture holds only the box's view, placed where the window
// shows it (the box corner plus the view origin); the rest is transparent black.
TEST_F(DisplayEffectsTest, CaptureDuringAScrollBoxHoldsOnlyTheBoxView) {
  ASSERT_EQ(m_display->SetupVram(5, 1600, 600), 1);
  m_display->FillVram(5, 0, 0, 200);
  // The stripe covers the view's columns 150 to 199. The view's corner lands at (100 + 30, 100 +
  // 20) = (130, 120), so the stripe begins at 130 + 150 = 280 and the view's last pixel is (329,
  // 319).
  m_display->FillRectVram(5, 255, 255, 0, 150, 0, 50, 600, 0);
  m_display->ShowVram(0, 30, 20);
  SurfaceRect limit{0, 0, 1600, 600}, box{100, 100, 300, 300};
  SurfacePoint start{0, 0};
  ASSERT_TRUE(m_display->StartScrollBox(5, 5, &limit, &box, &start, &start, 1000));
  auto cap = m_display->CaptureScreen();
  ASSERT_NE(cap, nullptr);
  EXPECT_EQ(DisplayPixel(*cap, 130, 120), 0x0000C8u);
  EXPECT_EQ(DisplayPixel(*cap, 280, 120), 0xFFFF00u);
  EXPECT_EQ(DisplayPixel(*cap, 329, 319), 0xFFFF00u);
  EXPECT_EQ(DisplayPixel(*cap, 330, 320), 0u);
  EXPECT_EQ(DisplayPixel(*cap, 5, 5), 0u);
  m_display->ScrollBoxClick();
  cap = m_display->CaptureScreen();
  ASSERT_NE(cap, nullptr);
  EXPECT_EQ(DisplayPixel(*cap, 5, 5), 0x00005Au);
}

TEST_F(DisplayEffectsTest, FramesGoStraightToTheWindowAndEventsWaitInTheQueue) {
  PlatformEvent click{};
  click.type = PlatformEventType::MouseMove;
  m_backend.PushEvent(click);
  int pumps = 0;
  size_t presents = m_host.m_presents.size();
  bool sawHalf = false;
  // Runs from inside Transition, which does not return until the wipe is over. The first sighting
  // is latched, because the split lasts for only part of the wipe.
  m_onPump = [&] {
    ++pumps;
    // Half way through the wipe the window shows the new left half and the old right half.
    if (!sawHalf && m_host.CanvasPixel(300, 300) == 0x0AC81Eu && m_host.CanvasPixel(700, 300) == 0x00005Au)
      sawHalf = true;
  };
  m_display->Transition(2, 0, 0, 800, 600, 0, 0, 800, 0, 0, 0, 0, 1);
  EXPECT_TRUE(sawHalf);
  EXPECT_GT(pumps, 700);
  EXPECT_GE(m_host.m_presents.size(), presents + 100);
  EXPECT_TRUE(m_backend.HasPendingEvent());  // pumped, never taken
}

TEST_F(DisplayEffectsTest, ScreenCrossfadeHonoursItsNoSkipFlag) {
  auto target = MakePattern(800, 600, 2);
  auto source = MakePattern(200, 100, 1);
  // The first run must ignore the skip and play all 255 levels; the second stops after one. Each
  // run has one present more, and both end on the same picture: the source from (50, 60) to (249,
  // 159), the target's own pattern at (250, 160).
  SkipFrom(0);
  for (int32_t noSkip : {1, 0}) {
    size_t before = m_host.m_presents.size();
    m_display->CrossfadeToScreenSurface(source.get(), target.get(), 0, 0, 200, 100, 50, 60, 255, noSkip);
    // One frame per level with the flag; the first frame only without it.
    EXPECT_EQ(m_host.m_presents.size() - before, noSkip ? 255u + 1u : 1u + 1u) << noSkip;
    EXPECT_EQ(Pixel(*target, 50, 60), Pattern(0, 0, 1));
    EXPECT_EQ(Pixel(*target, 249, 159), Pattern(199, 99, 1));
    EXPECT_EQ(Pixel(*target, 250, 160), Pattern(250, 160, 2));
    EXPECT_EQ(m_display->m_inTransition, 0);
  }
}

TEST_F(DisplayEffectsTest, FadesAndRulesOnAShownSlotSmallerThanTheScreen) {
  ASSERT_EQ(m_display->SetupVram(0, 300, 200), 1);
  m_display->FillVram(0, 0, 0, 90);
  m_display->ShowVram(0, 0, 0);
  ASSERT_EQ(m_display->SetupVram(3, 250, 150), 1);
  m_display->FillVram(3, 40, 50, 60);
  // Three sizes meet here: slot 0 is 300 x 200, slot 3 is 250 x 150 and slot 2 is 800 x 600. The
  // fade to a colour must reach slot 0's last pixel, the fade-in the last one slot 3 can give,
  // (249, 149).
  m_display->FadeColor(20, -1, 9, 9, 9);
  EXPECT_EQ(Shown(299, 199), 0x090909u);
  m_display->FadeColor(20, 3, 0, 0, 0);
  EXPECT_EQ(Shown(249, 149), 0x28323Cu);
  m_display->RuleTransition(2, 2, 50, 0, 1, "NOMASK.bin");
  EXPECT_EQ(Shown(299, 199), 0x0AC81Eu);
  // The 800 x 600 asked for is larger than both slots, so the effect has to work with the part
  // they hold.
  m_display->Transition(3, 0, 0, 800, 600, 0, 0, 30, 0, 40, 0, 10, 26);
  EXPECT_EQ(Shown(0, 0), 0x28323Cu);
}
