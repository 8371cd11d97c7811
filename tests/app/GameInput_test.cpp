// Player input through the main window on the headless platform: clicks, Enter and the skip keys
// ending a click wait of the running script, Alt+Enter, a hidden message window, the right and
// middle buttons with the menu permission, the wheel and the backlog keys, and the commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameApp.h"
#include "app/InputState.h"
#include "app/MainWnd.h"
#include "graphics/Display.h"
#include "platform/MessageQueue.h"
#include "platform/VirtualKeys.h"
#include "script/ScriptEngine.h"
#include "tests/support/InputEvents.h"
#include "tests/support/MessageWindowFake.h"
#include "tests/support/ShellFixture.h"
#include "tools/lib/QsxAssembler.h"

namespace {

// Takes the button before the point, so cases can leave the point out; the default (100,100) is
// the position the recorded LButtonDown and LButtonUp calls are checked against.
PlatformEvent Button(PlatformEventType type, MouseButton b, PlatformPoint p = {100, 100}) {
  return MouseEvent(type, p, b);
}

constexpr auto kDown = PlatformEventType::ButtonDown;
constexpr auto kUp = PlatformEventType::ButtonUp;
constexpr auto kKeyDown = PlatformEventType::KeyDown;
constexpr auto kKeyUp = PlatformEventType::KeyUp;

// Each test starts a small script that stops at a click wait, feeds events or commands to the
// window, lets the idle loop run, then checks two things: script variables, which show whether the
// wait ended, and the calls recorded by the fake message window. StartGame has to come first,
// since the engine and the display are reached through the main window it creates.
class GameInputTest : public ShellTest {
 protected:
  // Starts the game on START = `source` + "var 1 := 1; halt", with the recording message
  // window shown, and runs it into its first wait.
  void StartGame(const std::string& source = "WaitClick u8:1 u32:0") {
    // The appended assignment is reached only once the waits in the source are over, which is what
    // Advanced() reads.
    std::vector<uint8_t> file = BuildQsx(source + "\nset u16:1 v:1\nhalt\n");
    WriteGameFile("QSX/START.qsx", std::string(file.begin(), file.end()));
    ASSERT_TRUE(StartApp());
    m_backend.SetCursorPosition({400, 300});
    // The display exists only after StartApp, so the fake is put in place here, before the passes
    // that carry the script to its wait.
    g_mainWnd->m_display->SetMessageWindow(&m_window);
    m_window.m_visibility = 1;
    Passes(3);
    // Drops what start-up recorded, so Called() answers only for what the test itself causes.
    m_window.m_calls.clear();
  }
  void Passes(int n) {
    for (int i = 0; i < n; ++i) {
      // The clock is set to an absolute time. m_time is not reset between the cases of a loop, so
      // time keeps rising across restarts: three passes from 1000 end at 1015.
      m_time += 5;
      m_backend.SetTime(m_time);
      g_theApp.OnIdle(0);
    }
  }
  // The events arrive together and are handled in one batch, then two passes run.
  void Batch(const std::vector<PlatformEvent>& events) {
    // Every event gets the same time stamp, and the single pump after the loop handles them before
    // any idle pass runs. A press and its release can therefore both be over before the script
    // looks at the input.
    for (const PlatformEvent& e : events) m_backend.ScheduleEvent(m_time, e);
    g_theApp.PumpMessages();
    Passes(2);
  }
  CScriptEngine& Engine() { return *g_mainWnd->m_scriptEngine; }
  bool Advanced() { return Engine().GetVars()->Get(1) == 1; }
  // Compares the whole recorded text, arguments included, so a press at another point does not
  // match.
  bool Called(const std::string& call) const {
    for (const std::string& c : m_window.m_calls)
      if (c == call) return true;
    return false;
  }

  CMessageWindowFake m_window;
  uint32_t m_time = 1000;
};

TEST_F(GameInputTest, WhatAdvancesAClickWait) {
  // The wait needs a press and a release that both count: a press alone leaves it standing, and so
  // does a release after a press with keyFlags 0.
  struct Case {
    const char* name;
    std::vector<PlatformEvent> events;
    bool advances;
  } cases[] = {
      {"a quick click: press and release in one batch", {Button(kDown, MouseButton::Left), Button(kUp, MouseButton::Left)}, true},
      {"a press whose event does not carry the button", {[] { auto e = Button(kDown, MouseButton::Left); e.keyFlags = 0; return e; }(), Button(kUp, MouseButton::Left)}, false},
      {"Enter", {KeyEvent(kKeyDown, VK_RETURN), KeyEvent(kKeyUp, VK_RETURN)}, true},
      {"Alt+Enter toggles full screen instead", {KeyEvent(PlatformEventType::SysKeyDown, VK_RETURN, 0x2000), KeyEvent(PlatformEventType::SysKeyUp, VK_RETURN, 0x2000)}, false},
      {"the right button", {Button(kDown, MouseButton::Right), Button(kUp, MouseButton::Right)}, false},
      {"a press alone", {Button(kDown, MouseButton::Left)}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartGame();
    // A script that never reached its wait would also leave variable 1 at 0, and the cases
    // expecting no advance would pass for the wrong reason.
    ASSERT_EQ(Engine().GetState(), CScriptEngine::kStateClickWait);
    Batch(c.events);
    EXPECT_EQ(Advanced(), c.advances);
    // Restarts the shell so that no input or script state reaches the next case. The final SetUp
    // is matched by the TearDown the test framework runs after the test body.
    TearDown();
    SetUp();
  }
}

TEST_F(GameInputTest, AltEnterDuringAWaitTogglesFullScreenOnly) {
  StartGame();
  // Only a change from this value is checked, so the test works whichever mode the application
  // starts in.
  uint8_t before = g_theApp.m_fullScreen;
  Batch({KeyEvent(PlatformEventType::SysKeyDown, VK_RETURN, 0x2000)});
  EXPECT_NE(g_theApp.m_fullScreen, before);
  Batch({KeyEvent(PlatformEventType::SysKeyUp, VK_RETURN, 0x2000), KeyEvent(kKeyUp, VK_MENU)});
  EXPECT_FALSE(Advanced());
  // A plain Enter still ends the wait, which shows the script was waiting all along and had not
  // merely stalled.
  Batch({KeyEvent(kKeyDown, VK_RETURN), KeyEvent(kKeyUp, VK_RETURN)});
  EXPECT_TRUE(Advanced());
}

TEST_F(GameInputTest, AClickOnAHiddenWindowBringsItBackWithoutAdvancing) {
  StartGame();
  m_window.m_visibility = 2;
  Batch({Button(kDown, MouseButton::Left), Button(kUp, MouseButton::Left)});
  EXPECT_FALSE(Advanced());
  EXPECT_TRUE(Called("UserSlide(0)"));
  // Has to be checked before the second click, because the recorded calls pile up and that click
  // does add this one.
  EXPECT_FALSE(Called("LButtonDown(1,100:100)"));  // the window sees no press while hidden
  // Visibility 1 is shown and 2 is hidden; the test sets it by hand before repeating the same
  // click.
  m_window.m_visibility = 1;
  Batch({Button(kDown, MouseButton::Left), Button(kUp, MouseButton::Left)});
  EXPECT_TRUE(Advanced());
  EXPECT_TRUE(Called("LButtonDown(1,100:100)"));
  EXPECT_TRUE(Called("LButtonUp(0,100:100)"));
}

// Press and release go in separate batches to show that the wait ends on the release: after the
// press alone, the window has its calls but the script has not moved.
TEST_F(GameInputTest, EnterIsAClickAtTheCentreAndItsReleaseAClickAnywhere) {
  StartGame();
  Batch({KeyEvent(kKeyDown, VK_RETURN)});
  EXPECT_TRUE(Called("LButtonDown(1,400:300)"));
  EXPECT_TRUE(Called("KeyDown(13)"));
  EXPECT_FALSE(Advanced());
  Batch({KeyEvent(kKeyUp, VK_RETURN)});
  EXPECT_TRUE(Called("LButtonUp(0,-1:-1)"));
  EXPECT_TRUE(Advanced());
}

TEST_F(GameInputTest, CtrlSkipsWhileHeldAndStopsWhenLetGo) {
  // Variable 2 is set only after the second wait, so it proves that both were passed. Variable 1
  // is already set between the two waits and would not.
  StartGame("WaitClick u8:1 u32:0\nset u16:1 v:1\nWaitClick u8:1 u32:0\nset u16:2 v:1");
  Batch({KeyEvent(kKeyDown, VK_CONTROL)});
  EXPECT_TRUE(Engine().m_ctrlSkip);
  Passes(3);
  EXPECT_EQ(Engine().GetVars()->Get(2), 1);  // both waits skipped
  // Its release can be lost (it went to another window): the next pass sees the key up.
  m_backend.SetKeyDown(VK_CONTROL, false);
  Passes(1);
  EXPECT_FALSE(Engine().m_ctrlSkip);
  // Shift: read-text skip while held.
  Batch({KeyEvent(kKeyDown, VK_SHIFT)});
  EXPECT_TRUE(Engine().m_shiftSkip);
  Batch({KeyEvent(kKeyUp, VK_SHIFT)});
  EXPECT_FALSE(Engine().m_shiftSkip);
}

TEST_F(GameInputTest, SkipSwitchedOnByCommandMidWait) {
  StartGame();
  // An empty batch only pumps the queue and runs two passes; here it shows that time alone does
  // not end the wait.
  Batch({});
  EXPECT_FALSE(Advanced());
  // A posted command waits in the queue until the next batch pumps it, unlike the direct OnCommand
  // calls in the Commands test.
  PostAppMessage(kMsgCommand, kCmdSkip);
  Batch({});
  EXPECT_TRUE(Advanced());
  EXPECT_TRUE(Engine().IsSkipping(true));
  PostAppMessage(kMsgCommand, kCmdSkip);  // a toggle
  Batch({});
  EXPECT_FALSE(Engine().IsSkipping(true));
}

TEST_F(GameInputTest, Commands) {
  StartGame();
  CScriptEngine& e = Engine();
  // Read-text skip switches skip-all off; skip-all switches read-text skip off.
  e.SetSkipping(1);
  // Skip-all is on beforehand, so this checks both halves of the switch: bit 2 of the mode goes on
  // and skip-all goes off.
  g_mainWnd->OnCommand(kCmdReadSkip);
  EXPECT_EQ(e.GetModeBits() & 2, 2);
  EXPECT_FALSE(e.IsSkipping(true));
  g_mainWnd->OnCommand(kCmdSkip);
  EXPECT_EQ(e.GetModeBits() & 2, 0);
  g_mainWnd->OnCommand(kCmdAuto);
  EXPECT_TRUE(e.IsAutoMode());
  g_mainWnd->OnCommand(kCmdAuto);
  EXPECT_FALSE(e.IsAutoMode());
  g_mainWnd->OnCommand(kCmdToggleMsgWnd);
  EXPECT_TRUE(Called("UserSlide(1)"));
  // The system scenarios only with the script's permission; the wait then ends.
  g_mainWnd->OnCommand(kCmdLoadSys);
  // Without the permission the command leaves no pending call.
  EXPECT_EQ(e.m_pendingCall, 0);
  g_theApp.m_menuLoadSaveAllowed = 1;
  g_mainWnd->OnCommand(kCmdLoadSys);
  EXPECT_EQ(e.m_pendingCall, 1);
  EXPECT_EQ(e.m_pendingCallName, "LOADSYS");
  // No idle pass has run since the command, so the command itself took the script out of its wait.
  EXPECT_EQ(e.GetState(), CScriptEngine::kStateReady);
  // Nothing while closing.
  g_mainWnd->m_closing = 1;
  // Auto mode is off at this point, so a command that got through would switch it on and be
  // noticed.
  g_mainWnd->OnCommand(kCmdAuto);
  EXPECT_FALSE(e.IsAutoMode());
  g_mainWnd->m_closing = 0;
}

TEST_F(GameInputTest, RightAndMiddleButtonsHideTheWindowOrOpenTheMenu) {
  // With rightHides at 0, the menu takes the click only if it is allowed and the window is shown
  // and at rest; a hidden or sliding window gets the toggle instead. UserSlide(1) hides the window
  // and UserSlide(0) brings it back.
  struct Case {
    const char* name;
    uint8_t rightHides;
    uint8_t menuAllowed;
    int32_t visibility;
    bool sliding;
    PlatformPoint point;
    const char* slide;  // the toggle that follows, "" for none
  } cases[] = {
      {"default: the right click toggles the window", 1, 0, 1, false, {100, 100}, "UserSlide(1)"},
      {"default, hidden: shows it", 1, 0, 2, false, {100, 100}, "UserSlide(0)"},
      {"no hiding, no menu: nothing", 0, 0, 1, false, {100, 100}, ""},
      {"no hiding, menu allowed: the menu, no toggle", 0, 1, 1, false, {100, 100}, ""},
      {"menu allowed while the window slides: the toggle", 0, 1, 1, true, {100, 100}, "UserSlide(1)"},
      {"no hiding, hidden window: shows it", 0, 1, 2, false, {100, 100}, "UserSlide(0)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartGame();
    g_theApp.m_rightClickHidesText = c.rightHides;
    g_mainWnd->m_menuAllowed = c.menuAllowed;
    m_window.m_visibility = c.visibility;
    m_window.m_sliding = c.sliding;
    Batch({Button(kDown, MouseButton::Right, c.point), Button(kUp, MouseButton::Right, c.point)});
    int slides = 0;
    // Counts calls that begin with UserSlide whatever their argument, so a second toggle or one in
    // the wrong direction also fails the case.
    for (const std::string& call : m_window.m_calls) slides += call.rfind("UserSlide", 0) == 0;
    EXPECT_EQ(slides, *c.slide ? 1 : 0);
    if (*c.slide) {
      EXPECT_TRUE(Called(c.slide));
    }
    EXPECT_FALSE(Advanced());
    TearDown();
    SetUp();
  }
  StartGame();
  Batch({Button(kDown, MouseButton::Middle), Button(kUp, MouseButton::Middle)});
  EXPECT_TRUE(Called("UserSlide(1)"));
  // After the passes no middle-button release is left in the input state.
  EXPECT_FALSE(g_input->IsReleased(VK_MBUTTON));
}

TEST_F(GameInputTest, WheelAndKeysOpenTheBacklogOnlyAwayFromThePlayerWithTwoPages) {
  struct Case {
    const char* name;
    PlatformEvent event;
    bool twoPages;
    uint8_t allowed;
    bool opens;  // the backlog is asked for (its screen is tested with the screens)
  } cases[] = {
      {"wheel away", [] { PlatformEvent e; e.type = PlatformEventType::MouseWheel; e.wheelDelta = 120; return e; }(), true, 1, true},
      {"wheel towards", [] { PlatformEvent e; e.type = PlatformEventType::MouseWheel; e.wheelDelta = -120; return e; }(), true, 1, false},
      {"wheel away, one page", [] { PlatformEvent e; e.type = PlatformEventType::MouseWheel; e.wheelDelta = 120; return e; }(), false, 1, false},
      {"wheel away, not allowed", [] { PlatformEvent e; e.type = PlatformEventType::MouseWheel; e.wheelDelta = 120; return e; }(), true, 0, false},
      {"Page Up", KeyEvent(kKeyUp, VK_PRIOR), true, 1, true},
      {"Home", KeyEvent(kKeyUp, VK_HOME), true, 1, true},
      {"Page Down", KeyEvent(kKeyUp, VK_NEXT), true, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartGame();
    m_window.m_twoPages = c.twoPages;
    g_mainWnd->m_backlogAllowed = c.allowed;
    // Start-up passes may already have asked about the pages, so counting starts just before the
    // event.
    m_window.m_twoPagesAsked = 0;
    Batch({c.event});
    // Allowed with two pages: the log is asked again just before the screen opens.
    EXPECT_EQ(m_window.m_twoPagesAsked == 2, c.opens);
    TearDown();
    SetUp();
  }
}

}  // namespace
