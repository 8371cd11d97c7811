// The idle loop sleeps while the game only waits: the same states at the same game times with
// and without the sleeping, far fewer passes while a click wait or a halt waits, and no sleep
// while something moves or the script runs.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/GameApp.h"
#include "app/GameClock.h"
#include "app/MainWnd.h"
#include "graphics/Display.h"
#include "platform/MessageQueue.h"
#include "platform/VirtualKeys.h"
#include "script/ScriptEngine.h"
#include "tests/support/MessageWindowFake.h"
#include "tests/support/ShellFixture.h"
#include "tools/lib/QsxAssembler.h"

namespace {

PlatformEvent Input(PlatformEventType type, uint32_t vk, MouseButton b = MouseButton::Left) {
  PlatformEvent e;
  e.type = type;
  e.vk = vk;
  e.button = b;
  e.point = {200, 200};
  if (type == PlatformEventType::ButtonDown) e.keyFlags = kMkLButton;
  return e;
}

// Two click waits, then auto advance through a third, then a halt; variable 1 counts the waits
// passed.
const char* const kScript =
    "WaitClick u8:1 u32:0\ninc u16:1\n"
    "WaitClick u8:1 u32:0\ninc u16:1\n"
    "WaitClick u8:1 u32:0\ninc u16:1\n"
    "halt\n";

class IdleSleepTest : public ShellTest {
 protected:
  struct Change {
    uint32_t time;
    int32_t state;
    int32_t passed;
    bool operator==(const Change&) const = default;
  };

  // Runs the game through the message loop until the virtual time `end`: a click at 1300,
  // Enter at 1800, auto advance switched on at 2300 (its delay is 1300 ms), and records every
  // change of the engine's state with the game time it was seen at.
  std::vector<Change> Play(bool sleeping, uint32_t end, uint32_t* passes) {
    std::vector<uint8_t> file = BuildQsx(kScript);
    WriteGameFile("QSX/START.qsx", std::string(file.begin(), file.end()));
    g_theApp.SetIdleSleepEnabled(sleeping);
    m_backend.SetCursorPosition({200, 200});
    m_backend.ScheduleEvent(1300, Input(PlatformEventType::ButtonDown, 0));
    m_backend.ScheduleEvent(1340, Input(PlatformEventType::ButtonUp, 0));
    m_backend.ScheduleEvent(1800, Input(PlatformEventType::KeyDown, VK_RETURN));
    m_backend.ScheduleEvent(1830, Input(PlatformEventType::KeyUp, VK_RETURN));
    PlatformEvent autoOn;
    autoOn.type = PlatformEventType::Posted;
    autoOn.message = kMsgCommand;
    autoOn.wParam = kCmdAuto;
    m_backend.ScheduleEvent(2300, autoOn);
    std::vector<Change> changes;
    uint32_t count = 0;
    m_backend.SetPassHook([&] {
      if (!g_mainWnd || !g_mainWnd->m_scriptEngine) return;
      CScriptEngine& e = *g_mainWnd->m_scriptEngine;
      Change c{g_gameClock.m_now, e.GetState(), e.GetVars()->Get(1)};
      if (changes.empty() || c.state != changes.back().state || c.passed != changes.back().passed)
        changes.push_back(c);
      ++count;
      // A pass takes 1 ms, unless the loop sleeps after it: the sleep moves the clock then.
      if (m_backend.GetTimeMs() >= end) PostAppMessage(kMsgClose);
      else if (!sleeping || g_theApp.GetIdleSleepRequest() == 0) m_backend.AdvanceTime(1);
    });
    g_theApp.Run();
    if (passes) *passes = count;
    return changes;
  }
};

TEST_F(IdleSleepTest, SameStatesAtTheSameTimesWithAndWithoutSleeping) {
  uint32_t busyPasses = 0, sleepingPasses = 0;
  std::vector<Change> busy = Play(false, 4200, &busyPasses);
  TearDown();
  SetUp();
  std::vector<Change> sleeping = Play(true, 4200, &sleepingPasses);
  ASSERT_FALSE(busy.empty());
  EXPECT_EQ(busy, sleeping);
  // Every wait was passed: the click, Enter, then the auto delay.
  EXPECT_EQ(busy.back().passed, 3);
  EXPECT_EQ(busy.back().state, 255);
  // 3.2 s of waiting: about one pass per 17 ms step instead of one per millisecond.
  EXPECT_GT(busyPasses, 3000u);
  EXPECT_LT(sleepingPasses, 400u);
  EXPECT_GT(m_backend.SleepCount(), 150u);
}

TEST_F(IdleSleepTest, TheSleepEndsAtTheNextStepOrTheWaitsDueTime) {
  std::vector<uint8_t> file = BuildQsx("WaitClick u8:1 u32:0\nhalt\n");
  WriteGameFile("QSX/START.qsx", std::string(file.begin(), file.end()));
  ASSERT_TRUE(StartApp());
  CMessageWindowFake window;
  window.m_visibility = 1;
  g_mainWnd->m_display->SetMessageWindow(&window);
  uint32_t t = 1000;
  auto pass = [&](uint32_t at) {
    t = at;
    m_backend.SetTime(t);
    g_theApp.OnIdle(0);
    return g_theApp.GetIdleSleepRequest();
  };
  pass(t + 5);
  pass(t + 5);
  ASSERT_EQ(g_mainWnd->m_scriptEngine->GetState(), CScriptEngine::kStateClickWait);
  // Waiting for a click: until the 17 ms step after this one.
  uint32_t sleep = pass(t + 1);
  uint32_t since = g_gameClock.m_now - g_theApp.m_lastStep17;
  EXPECT_EQ(sleep, 18 - since);
  // Something moving: no sleep.
  window.m_sliding = true;
  EXPECT_EQ(pass(t + 1), 0u);
  window.m_sliding = false;
  // An auto wait due sooner than the step: until its due time.
  CScriptEngine& e = *g_mainWnd->m_scriptEngine;
  e.m_state = CScriptEngine::kStateAutoWait;
  e.m_autoMode = 1;
  e.m_waitArmed = 0;
  e.m_autoDue = g_gameClock.m_now + 3;
  uint32_t due = e.m_autoDue;
  sleep = pass(t);
  EXPECT_LE(sleep, 3u);
  EXPECT_EQ(g_gameClock.m_now + sleep <= due, true);
  // The script running: no sleep.
  e.m_state = CScriptEngine::kStateReady;
  e.m_runEnabled = 0;
  EXPECT_EQ(pass(t + 1), 0u);
  g_mainWnd->m_display->SetMessageWindow(nullptr);
}

}  // namespace
