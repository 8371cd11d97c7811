// The idle frame loop on the virtual clock: the 17 ms step, the frame tick, pausing, and
// times that wrap around.
#include <gtest/gtest.h>

#include "app/GameApp.h"
#include "app/GameClock.h"
#include "app/InputState.h"
#include "app/MainWnd.h"
#include "platform/VirtualKeys.h"
#include "tests/support/ShellFixture.h"

namespace {

class FrameLoopTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    m_backend.SetTime(10000);
    ASSERT_TRUE(StartApp());
    m_backend.SetCursorPosition({400, 300});
  }
  // One idle pass at virtual time t.
  bool PassAt(uint32_t t) {
    m_backend.SetTime(t);
    return g_theApp.OnIdle(0);
  }
};

TEST_F(FrameLoopTest, StepRunsOnlyAfter17msButTheFrameTickEveryPass) {
  ASSERT_TRUE(PassAt(10000));  // game time 10000 after the clock start at 0 pause
  uint32_t base = g_theApp.m_lastStep17;
  uint32_t now = g_gameClock.m_now;
  EXPECT_EQ(base, now - now % 17);  // the first pass catches up from 0
  // 17 ms later is not "more than 17 ms": no step, but the frame tick's base moves.
  ASSERT_TRUE(PassAt(10000 + (base + 17 - now)));
  EXPECT_EQ(g_theApp.m_lastStep17, base);
  EXPECT_EQ(g_theApp.m_lastStep50, g_gameClock.m_now - g_gameClock.m_now % 50);
  // 40 ms after the base: two steps' worth; the base keeps the remainder.
  ASSERT_TRUE(PassAt(10000 + (base + 40 - now)));
  EXPECT_EQ(g_theApp.m_lastStep17, base + 34);
}

TEST_F(FrameLoopTest, HeldButtonLeavingTheWindowIsReleasedWithin17ms) {
  PassAt(10000);
  m_backend.SetKeyDown(VK_LBUTTON, true);
  g_input->Press(VK_LBUTTON);
  m_backend.SetCursorPosition({850, 300});
  PassAt(10005);
  PassAt(10023);  // more than 17 ms after the last step
  EXPECT_TRUE(g_input->IsReleased(VK_LBUTTON));
  EXPECT_FALSE(g_input->IsPressed(VK_LBUTTON));
}

TEST_F(FrameLoopTest, ButtonsNotHeldAreNotReleasedOutside) {
  PassAt(10000);
  m_backend.SetCursorPosition({-5, 700});
  PassAt(10030);
  PassAt(10060);
  // Nothing was pressed: no release may appear (it would read as a click).
  EXPECT_FALSE(g_input->IsReleased(VK_LBUTTON));
  EXPECT_FALSE(g_input->IsReleased(VK_MBUTTON));
}

TEST_F(FrameLoopTest, PausedTimeDoesNotPass) {
  PassAt(10000);
  PassAt(10100);
  uint32_t before = g_gameClock.m_now;
  PlatformEvent e;
  e.type = PlatformEventType::ActivateApp;
  e.active = 0;
  Deliver(e);
  EXPECT_FALSE(PassAt(12000));  // inactive: the pass returns at once
  EXPECT_FALSE(PassAt(15100));
  EXPECT_EQ(g_gameClock.m_paused, 1);
  e.active = 1;
  Deliver(e);
  PassAt(15110);
  // 5 s inactive: the game time goes on from where it stood.
  EXPECT_EQ(g_gameClock.m_now, before + 10);
  EXPECT_EQ(g_gameClock.m_delta, 10u);
}

TEST_F(FrameLoopTest, StepTimesCompareAcrossTheWrap) {
  // Game time just below the wrap: the step base is 8 ms behind, which is not due.
  g_gameClock.m_pausedTotal = 0;
  g_theApp.m_lastStep17 = 0xFFFFFFF0u;
  PassAt(0xFFFFFFF8u);
  EXPECT_EQ(g_theApp.m_lastStep17, 0xFFFFFFF0u);
  // 24 ms after the base, past the wrap: due.
  PassAt(0x00000008u);
  EXPECT_EQ(g_theApp.m_lastStep17, 0x00000001u);
}

TEST_F(FrameLoopTest, QuitAndMinimisedStates) {
  m_backend.SetWindowMinimized(true);
  EXPECT_TRUE(PassAt(10000));  // still a pass, the frame tick skips itself
  m_backend.SetWindowMinimized(false);
  g_idleQuit = 1;
  EXPECT_FALSE(PassAt(10050));
}

TEST_F(ShellTest, ClockTicksPausesAndResumes) {
  CGameClock clock;
  m_backend.SetTime(500);
  clock.Start();
  clock.Tick();
  EXPECT_EQ(clock.m_now, 500u);
  EXPECT_EQ(clock.m_delta, 0u);  // no previous time yet
  m_backend.SetTime(520);
  clock.Tick();
  EXPECT_EQ(clock.m_delta, 20u);
  clock.SetPaused(1);
  clock.SetPaused(1);  // unchanged state: nothing
  m_backend.SetTime(5520);
  clock.Tick();  // paused: nothing moves
  EXPECT_EQ(clock.m_now, 520u);
  clock.SetPaused(0);
  EXPECT_EQ(clock.m_pausedTotal, 5000u);
  EXPECT_EQ(clock.m_now, 520u);
  m_backend.SetTime(5530);
  clock.Tick();
  EXPECT_EQ(clock.m_now, 530u);
}

}  // namespace
