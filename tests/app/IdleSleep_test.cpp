// The idle loop sleeps while the game only waits: the same states (and typed text) at the same
// game times with and without the sleeping, far fewer passes while a click wait, a halt or a
// message being typed waits, and no sleep while something moves or the script runs.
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
#include "tools/lib/PngWriter.h"
#include "tools/lib/PxqWriter.h"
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

// A message window typing a message at 32 ms a character (the middle text speed), which waits
// for a click in its text halfway; variable 1 counts the messages ended.
const char* const kMessageScript =
    "CreateMessageFrame u8:0 u8:0 name:\"MSGFRAME\"\n"
    "MoveMessageWindow u8:0 v:40 v:448 v:0 v:0 u8:0\n"
    "SetTextArea u8:0 v:26 v:12 v:668 v:120\n"
    "ShowMessageWindow u8:0\n"
    "Message u32:1 u8:0 msg:\"夕焼けがあんなにきれい。{wait}この町に来てから、もう一年。\" u8:0\n"
    "inc u16:1\nhalt\n";

class IdleSleepTest : public ShellTest {
 protected:
  struct Change {
    uint32_t time;
    int32_t state;
    int32_t passed;
    int32_t typed;  // character units in the message window
    bool operator==(const Change&) const = default;
  };
  struct Timed {
    uint32_t at;
    PlatformEvent event;
  };

  // The click waits' input: a click at 1300, Enter at 1800, auto advance switched on at 2300
  // (its delay is 1300 ms).
  static std::vector<Timed> ClickWaitInput() {
    PlatformEvent autoOn;
    autoOn.type = PlatformEventType::Posted;
    autoOn.message = kMsgCommand;
    autoOn.wParam = kCmdAuto;
    return {{1300, Input(PlatformEventType::ButtonDown, 0)},
            {1340, Input(PlatformEventType::ButtonUp, 0)},
            {1800, Input(PlatformEventType::KeyDown, VK_RETURN)},
            {1830, Input(PlatformEventType::KeyUp, VK_RETURN)},
            {2300, autoOn}};
  }

  // The message window's frame picture and a setup file with the given text speed.
  void WriteMessageGame(int textSpeed) {
    const int32_t w = 720, h = 140;
    std::vector<uint8_t> bgra(size_t(w) * h * 4, 0x80);
    std::vector<uint8_t> png;
    ASSERT_TRUE(WritePng(w, h, bgra.data(), PngKind::kRgba, false, png));
    std::vector<uint8_t> pxq = WritePxq(png, PxqWriteOptions{});
    MakeGameFolder("PXM");
    WriteGameFile("PXM/MSGFRAME.pxq", std::string(pxq.begin(), pxq.end()));
    WriteGameFile("MOLDAN.SUF", "[GameInfo]\r\nUserSetup=0,1,1,1,128,128,128," +
                                    std::to_string(textSpeed) + ",1\r\n");
  }

  // Runs the game of `source` through the message loop until the virtual time `end` with the
  // input given, and records every change of the engine's state, of variable 1 and of the
  // message window's text with the game time it was seen at.
  std::vector<Change> Play(const std::string& source, const std::vector<Timed>& input,
                           bool sleeping, uint32_t end, uint32_t* passes) {
    std::vector<uint8_t> file = BuildQsx(source);
    WriteGameFile("QSX/START.qsx", std::string(file.begin(), file.end()));
    g_theApp.SetIdleSleepEnabled(sleeping);
    m_backend.SetCursorPosition({200, 200});
    for (const Timed& t : input) m_backend.ScheduleEvent(t.at, t.event);
    std::vector<Change> changes;
    uint32_t count = 0;
    m_backend.SetPassHook([&] {
      if (!g_mainWnd || !g_mainWnd->m_scriptEngine) return;
      CScriptEngine& e = *g_mainWnd->m_scriptEngine;
      const int32_t typed = g_mainWnd->m_display ? g_mainWnd->m_display->MsgWndGetCharUnits() : 0;
      Change c{g_gameClock.m_now, e.GetState(), e.GetVars()->Get(1), typed};
      if (changes.empty() || c.state != changes.back().state || c.passed != changes.back().passed ||
          c.typed != changes.back().typed)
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
  std::vector<Change> busy = Play(kScript, ClickWaitInput(), false, 4200, &busyPasses);
  TearDown();
  SetUp();
  std::vector<Change> sleeping = Play(kScript, ClickWaitInput(), true, 4200, &sleepingPasses);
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

TEST_F(IdleSleepTest, AMessageTypesAtTheSameTimesWithAndWithoutSleeping) {
  // A click at 2000 ends the wait in the text; its release shows the rest at once, and the
  // message ends.
  const std::vector<Timed> click = {{2000, Input(PlatformEventType::ButtonDown, 0)},
                                    {2030, Input(PlatformEventType::ButtonUp, 0)}};
  uint32_t busyPasses = 0, sleepingPasses = 0;
  WriteMessageGame(64);
  std::vector<Change> busy = Play(kMessageScript, click, false, 3500, &busyPasses);
  TearDown();
  SetUp();
  WriteMessageGame(64);
  std::vector<Change> sleeping = Play(kMessageScript, click, true, 3500, &sleepingPasses);
  ASSERT_FALSE(busy.empty());
  EXPECT_EQ(busy, sleeping);
  // The text typed a character every 32 ms, waited for the click, then ended the message.
  int32_t onTime = 0;
  bool waited = false;  // a long still stretch inside the message
  for (size_t i = 1; i < busy.size(); ++i) {
    if (busy[i].typed == busy[i - 1].typed + 2 && busy[i].time - busy[i - 1].time == 32) ++onTime;
    if (busy[i - 1].state == 43 && busy[i].time - busy[i - 1].time > 400) waited = true;
  }
  EXPECT_GE(onTime, 10);
  EXPECT_TRUE(waited);
  EXPECT_EQ(busy.back().passed, 1);
  EXPECT_EQ(busy.back().state, 255);
  // About 2.5 s typed or waited: a few passes a character and one a step while it waits,
  // instead of one a millisecond.
  EXPECT_GT(busyPasses, 2000u);
  EXPECT_LT(sleepingPasses, busyPasses / 4);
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
