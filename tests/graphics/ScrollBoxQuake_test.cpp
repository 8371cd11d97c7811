// The scroll box's timed, clicked and dragged views and the quake's steps, driven by hand with
// a game time the test chooses.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "graphics/Quake.h"
#include "graphics/ScrollBox.h"
#include "platform/PlatformTypes.h"

namespace {

// Stands in for the game window: the clock, cursor and skip key are plain fields that a test sets,
// and commits, repaints and ended instructions are recorded. Only slot 5 has a surface.
class FakeBoxHost : public CScrollBoxHost {
 public:
  CDibSurface* GetSlotSurface(int32_t slot) override { return slot == 5 ? m_slot.get() : nullptr; }
  void CommitView(const CDibSurface&, const SurfaceRect& view, SurfacePoint) override { m_commits.push_back(view); }
  void RepaintNow(const SurfaceRect&) override { ++m_repaints; }
  void EndInstruction() override { ++m_ended; }
  uint32_t GetGameTime() override { return m_now; }
  SurfacePoint GetCursorPos() override { return m_cursor; }
  bool IsSkipRequested() override { return m_skip; }
  void SetDisplayState(uint8_t state) override { m_state = state; }

  std::unique_ptr<CDibSurface> m_slot;
  std::vector<SurfaceRect> m_commits;
  int m_repaints = 0;
  int m_ended = 0;
  uint32_t m_now = 10000;
  SurfacePoint m_cursor{0, 0};
  bool m_skip = false;
  uint8_t m_state = 0;
};

class ScrollBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_host.m_slot = std::make_unique<CDibSurface>();
    // The slot is twice as wide as the 800 x 600 view and equally high, so the view can move from
    // x = 0 to x = 800 and not at all in y.
    m_host.m_slot->Create32Bit(1600, 600);
  }
  // The defaults cover 800 pixels in 4000 ms, which gives the 200 pixels per second that the
  // expected positions rest on.
  bool Start(int32_t mode, SurfacePoint start = {0, 0}, SurfacePoint end = {800, 0}, int32_t d = 4000) {
    return m_box.StartScrollBox(mode, 5, {0, 0, 1600, 600}, {0, 0, 800, 600}, start, end, d);
  }
  // Moves the host's clock before the update, so the time passed in and the time the box may ask
  // for agree.
  void Tick(uint32_t ms) {
    m_host.m_now += ms;
    m_box.ScrollBoxUpdate(m_host.m_now);
  }
  FakeBoxHost m_host;
  CScrollBox m_box{&m_host};
};

}  // namespace

TEST_F(ScrollBoxTest, TimedScrollMoves200PixelsPerSecondAndCapsPauses) {
  ASSERT_TRUE(Start(0));
  EXPECT_EQ(m_host.m_state, 2);
  EXPECT_EQ(m_box.m_boxActive, 1);
  Tick(100);
  Tick(100);
  // 200 ms of 4000 over 800 pixels: 800 * 200 / 4000 = 40.
  EXPECT_EQ(m_box.m_boxView.left, 40);
  Tick(1000);  // a pause of the game counts as 200 ms
  EXPECT_EQ(m_box.m_boxView.left, 80);
  // The bound turns a box that fails to end into a failed check instead of a hang; 36 of these
  // ticks cover the 3600 ms left.
  for (int i = 0; i < 200 && m_box.m_boxActive; ++i) Tick(100);
  EXPECT_EQ(m_box.m_boxView.left, 800);
  EXPECT_EQ(m_box.m_boxActive, 0);
  EXPECT_EQ(m_host.m_ended, 1);
  EXPECT_EQ(m_host.m_state, 0);
  EXPECT_EQ(m_host.m_commits.back(), (SurfaceRect{800, 0, 1600, 600}));
}

TEST_F(ScrollBoxTest, PointsAreLimitedAndNothingToScrollIsRefused) {
  ASSERT_TRUE(Start(0, {-50, 30}, {5000, 0}));
  // The y range is empty because limit and box are both 600 high, so 30 becomes 0. In x the
  // largest corner is 1600 - 800 = 800.
  EXPECT_EQ(m_box.m_boxStart.x, 0);
  EXPECT_EQ(m_box.m_boxStart.y, 0);
  EXPECT_EQ(m_box.m_boxEnd.x, 800);
  // Here the limit is exactly as large as the box; the next call names a slot the host has no
  // surface for.
  EXPECT_FALSE(m_box.StartScrollBox(0, 5, {0, 0, 800, 600}, {0, 0, 800, 600}, {0, 0}, {0, 0}, 100));
  EXPECT_FALSE(m_box.StartScrollBox(0, 6, {0, 0, 1600, 600}, {0, 0, 800, 600}, {0, 0}, {0, 0}, 100));
}

TEST_F(ScrollBoxTest, ModeOneClickRestartsOverAThirdOfTheRest) {
  ASSERT_TRUE(Start(1));
  for (int i = 0; i < 10; ++i) Tick(100);
  EXPECT_EQ(m_box.m_boxView.left, 200);
  m_box.ScrollBoxClick();
  // 1000 of 4000 ms have passed, so the rest is 3000 / 3 = 1000 ms. The view starts again from 200
  // and covers the last 600 pixels in that time.
  EXPECT_EQ(m_box.m_boxDuration, 1000);
  for (int i = 0; i < 10; ++i) Tick(100);
  EXPECT_EQ(m_box.m_boxView.left, 800);
  EXPECT_EQ(m_host.m_ended, 1);
}

TEST_F(ScrollBoxTest, ModeOneClickAtTheVeryEndDoesNotDivideByZero) {
  ASSERT_TRUE(Start(1, {0, 0}, {800, 0}, 2));
  Tick(1);
  m_box.ScrollBoxClick();  // (2 - 1) / 3 = 0 ms left
  // The quotient of 0 is raised to 1, since the duration divides the elapsed time in the next
  // update.
  EXPECT_EQ(m_box.m_boxDuration, 1);
  Tick(1);
  EXPECT_EQ(m_box.m_boxActive, 0);
}

TEST_F(ScrollBoxTest, ModeThreeDragThenClickKeepsThePlannedSpeed) {
  ASSERT_TRUE(Start(3));
  EXPECT_EQ(m_host.m_state, 0);  // no timed scroll until the click
  m_box.ScrollBoxHitTest({400, 300});
  // A drag to the point of the hit test moves nothing; later drags count from the last cursor
  // position.
  m_box.ScrollBoxDrag(kMkLButton, {400, 300});
  m_box.ScrollBoxDrag(kMkLButton, {0, 300});  // the content follows the mouse: view +400
  EXPECT_EQ(m_box.m_boxView.left, 400);
  m_box.ScrollBoxDrag(0, {799, 300});         // no button: only the cursor moves
  // 400 + 799 = 1199 lies beyond the last corner, so the view stops at 800.
  m_box.ScrollBoxDrag(kMkLButton, {0, 300});  // +799, held inside the limit
  EXPECT_EQ(m_box.m_boxView.left, 800);
  m_box.ScrollBoxDrag(kMkLButton, {400, 300});
  EXPECT_EQ(m_box.m_boxView.left, 400);
  m_box.ScrollBoxClick();
  // Half of the 800 pixels remain after the drags, so the click plans half of the 4000 ms.
  EXPECT_EQ(m_box.m_boxDuration, 2000);
  EXPECT_EQ(m_host.m_state, 2);
}

TEST_F(ScrollBoxTest, SkipAndClicksEndTheBoxWhereItIs) {
  m_host.m_skip = true;
  ASSERT_TRUE(Start(0));
  // A skip already requested at the start cuts the planned 4000 ms to a single one.
  EXPECT_EQ(m_box.m_boxDuration, 1);
  m_host.m_skip = false;
  for (int32_t mode : {2, 4, 5}) {
    ASSERT_TRUE(Start(mode));
    if (mode == 2) {
      // Steps of at most 200 ms stay under the pause cap, so 500 ms count in full and the view
      // reaches 100.
      Tick(200);
      Tick(200);
      Tick(100);
    }
    // Read after the start, so the comparison below counts only the instruction ended by the
    // click.
    int ended = m_host.m_ended;
    m_box.ScrollBoxClick();
    EXPECT_EQ(m_box.m_boxActive, 0) << mode;
    EXPECT_EQ(m_host.m_ended, ended + 1);
    EXPECT_EQ(m_box.m_boxView.left, mode == 2 ? 100 : 0);
  }
  ASSERT_TRUE(Start(0));
  // Counts as 200 ms and moves the view to 40; the next 100 ms add 20 before the skip ends the
  // box.
  Tick(1000);
  m_host.m_skip = true;
  Tick(100);  // this step's move, then the end
  EXPECT_EQ(m_box.m_boxActive, 0);
  EXPECT_EQ(m_box.m_boxView.left, 60);
}

TEST(Quake, ThreeShakesOfTenPixels) {
  CQuake q;
  // Three shakes are six steps, so 600 ms gives one step every 100 ms.
  ASSERT_TRUE(q.StartQuake(3, 10, 0, 600));
  std::vector<int32_t> offsets;
  uint32_t now = 5000;
  CQuake::StepResult r = q.QuakeUpdate(now);
  while (r != CQuake::StepResult::kEnded) {
    ASSERT_EQ(r, CQuake::StepResult::kMoved);
    offsets.push_back(q.OffsetX());
    // A picture moved left by 10 bares the strip from 800 - 10 = 790; moved right, it bares the
    // strip from 0.
    EXPECT_EQ(q.m_quakeBand[0], q.m_quakePhase == 2 ? 790 : 0);
    EXPECT_EQ(q.QuakeUpdate(now + 99), CQuake::StepResult::kNone);
    now += 100;
    r = q.QuakeUpdate(now);
  }
  EXPECT_EQ(offsets, (std::vector<int32_t>{-10, 10, -10, 10, -10}));
  EXPECT_EQ(now, 5500u);  // the sixth step, back in place
  EXPECT_EQ(q.m_quakeActive, 0);
  EXPECT_EQ(q.OffsetX(), 0);
}

TEST(Quake, CountsAbove65535End) {
  CQuake q;
  // 70000 shakes need 140000 steps. A count cut to 16 bits would be 4464 and end after 8928. With
  // a duration of 1 ms, each call one millisecond later makes a step.
  ASSERT_TRUE(q.StartQuake(70000, 1, 1, 1));
  uint32_t steps = 0;
  for (uint32_t now = 1; steps < 200000; ++now) {
    ++steps;
    if (q.QuakeUpdate(now) == CQuake::StepResult::kEnded) break;
  }
  EXPECT_EQ(steps, 140000u);
  EXPECT_EQ(q.m_quakeActive, 0);
}

TEST(Quake, RefusedAndNegativeAmplitudes) {
  CQuake q;
  EXPECT_FALSE(q.StartQuake(0, 10, 10, 100));
  EXPECT_FALSE(q.StartQuake(1, 10, 10, 0));
  EXPECT_FALSE(q.StartQuake(1, 0, -3, 100));
  ASSERT_TRUE(q.StartQuake(1, -8, 6, 100));
  // A negative amplitude counts as 0, and the quake starts because the other one is positive; with
  // neither positive it was refused above.
  EXPECT_EQ(q.m_quakeDx, 0);
  q.QuakeUpdate(1);
  EXPECT_EQ(q.OffsetY(), -6);
  EXPECT_EQ(q.m_quakeBand[0], 800);  // a band of width 0
  // Amplitudes beyond the window (script values) shift it all away without overflowing.
  ASSERT_TRUE(q.StartQuake(1, INT32_MAX, INT32_MAX, 100));
  EXPECT_EQ(q.QuakeUpdate(1), CQuake::StepResult::kMoved);
  EXPECT_EQ(q.m_quakeBand[0], 0);
  EXPECT_EQ(q.m_quakeBand[1], 0);
  // One shake is two steps of 50 ms, so 99 ms after the first step the second is due and ends the
  // quake.
  EXPECT_EQ(q.QuakeUpdate(100), CQuake::StepResult::kEnded);
}

// Limits and boxes from script values far outside the slot and the window: every edge is held
// to the surface and the window before a size or corner is worked out from them.
TEST_F(ScrollBoxTest, ExtremeRectanglesAreHeldToTheSlotAndTheWindow) {
  const struct {
    SurfaceRect limit, box;
    bool starts;
  } cases[] = {
      {{INT32_MAX, 0, INT32_MIN, 600}, {0, 0, 800, 600}, false},
      {{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, {0, 0, 800, 600}, true},
      {{0, 0, 1600, 600}, {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, true},
      {{INT32_MIN, 0, INT32_MIN, 600}, {INT32_MAX, 0, INT32_MIN, 600}, true},
  };
  for (const auto& c : cases) {
    // Start and end lie at opposite ends of the range, so a difference taken before they are
    // limited would overflow.
    EXPECT_EQ(m_box.StartScrollBox(0, 5, c.limit, c.box, {INT32_MAX, INT32_MIN}, {INT32_MIN, INT32_MAX}, 100),
              c.starts);
    if (!c.starts) continue;
    EXPECT_GE(m_box.m_boxView.left, 0);
    EXPECT_LE(m_box.m_boxView.right, 1600);
    // Longer than the whole 100 ms scroll. The drag after it is made for its extreme cursor
    // position, and its outcome isn't checked.
    Tick(200);
    m_box.ScrollBoxDrag(kMkLButton, {INT32_MAX, INT32_MIN});
  }
}
