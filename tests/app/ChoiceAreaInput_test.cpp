// The script waiting for a pick among its choice areas, driven by the player's mouse and keys
// through the running application's message loop on the headless platform.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameApp.h"
#include "app/MainWnd.h"
#include "graphics/Display.h"
#include "script/ScriptEngine.h"
#include "tests/support/InputEvents.h"
#include "tests/support/ShellFixture.h"
#include "tools/lib/QsxAssembler.h"

namespace {

constexpr auto kMove = PlatformEventType::MouseMove;
constexpr auto kDown = PlatformEventType::ButtonDown;
constexpr auto kUp = PlatformEventType::ButtonUp;
constexpr auto kKeyDown = PlatformEventType::KeyDown;
constexpr auto kKeyUp = PlatformEventType::KeyUp;

// Two areas side by side: 0 at (10,10)-(110,60) lit in red, 1 at (200,10)-(300,60) lit in
// green, each available through its variable. The script waits for a pick into variables 1
// (area) and 2 (code), then sets variable 3; `flags` 3 lets the right button cancel.
std::string TwoAreas(int flags) {
  return "SetupVram v:0 v:800 v:600\nShowVram v:0 v:0 v:0\nset u16:100 v:1\nset u16:101 v:1\n"
         "DefineChoiceArea u8:0 v:10 v:10 v:110 v:60 u8:1 u16:100 u8:255 u8:0 u8:0\n"
         "DefineChoiceArea u8:1 v:200 v:10 v:300 v:60 u8:1 u16:101 u8:0 u8:255 u8:0\n"
         "ChoiceAreaInput u16:1 u16:2 u8:2 u8:" + std::to_string(flags) +
         "\nset u16:3 v:1\nhalt\n";
}

constexpr PlatformPoint kOffAreas{400, 300};
constexpr PlatformPoint kOnArea0{50, 30};
constexpr PlatformPoint kOnArea1{250, 30};

class ChoiceAreaInputTest : public ShellTest {
 protected:
  // Runs the game into its wait for a pick, the cursor resting off the areas.
  void StartWaiting(int flags = 2) {
    std::vector<uint8_t> file = BuildQsx(TwoAreas(flags));
    WriteGameFile("QSX/START.qsx", std::string(file.begin(), file.end()));
    m_backend.SetCursorPosition(kOffAreas);
    ASSERT_TRUE(StartApp());
    for (int i = 0; i < 100 && Engine().GetState() != 133; ++i) Passes(1);
    ASSERT_EQ(Engine().GetState(), 133);
    // The window learns where the cursor rests.
    Send({MouseEvent(kMove, kOffAreas)});
  }
  void Passes(int n) {
    for (int i = 0; i < n; ++i) {
      m_time += 5;
      m_backend.SetTime(m_time);
      g_theApp.OnIdle(0);
    }
  }
  // The events arrive together and are handled in one batch, then two passes run. A move
  // takes the cursor to its point first, as the machine would.
  void Send(const std::vector<PlatformEvent>& events) {
    for (const PlatformEvent& e : events) {
      if (e.type == kMove) m_backend.SetCursorPosition(e.point);
      m_backend.ScheduleEvent(m_time, e);
      g_theApp.PumpMessages();
    }
    Passes(2);
  }
  void Press(uint32_t vk) { Send({KeyEvent(kKeyDown, vk), KeyEvent(kKeyUp, vk)}); }
  CScriptEngine& Engine() { return *g_mainWnd->m_scriptEngine; }
  int32_t Var(int32_t i) { return Engine().GetVars()->Get(i); }
  // Which area is shown inverted: its colour channel at a point inside it on the shown slot.
  bool Lit(int32_t area) {
    const CDibSurface* shown = g_mainWnd->m_display->GetVram(0);
    const PlatformPoint p = area == 0 ? kOnArea0 : kOnArea1;
    return shown->GetRow(p.y)[p.x * 4 + (area == 0 ? 2 : 1)] == 255;
  }
  // The script has its pick: the area, code 1, and it went on past the wait.
  void ExpectPicked(int32_t area) {
    EXPECT_EQ(Var(3), 1);
    EXPECT_EQ(Var(1), area);
    EXPECT_EQ(Var(2), 1);
    EXPECT_FALSE(Lit(0));
    EXPECT_FALSE(Lit(1));
  }

  uint32_t m_time = 1000;
};

TEST_F(ChoiceAreaInputTest, TheMouseLightsTheAreaUnderItAndAClickPicksIt) {
  StartWaiting();
  EXPECT_FALSE(Lit(0));
  EXPECT_FALSE(Lit(1));
  Send({MouseEvent(kMove, kOnArea1)});
  EXPECT_TRUE(Lit(1));
  EXPECT_FALSE(Lit(0));
  Send({MouseEvent(kMove, kOnArea0)});
  EXPECT_TRUE(Lit(0));
  EXPECT_FALSE(Lit(1));
  EXPECT_EQ(Var(3), 0);  // still waiting
  Send({MouseEvent(kDown, kOnArea0), MouseEvent(kUp, kOnArea0)});
  ExpectPicked(0);
}

TEST_F(ChoiceAreaInputTest, ArrowKeysMoveBetweenTheAreasAndEnterPicks) {
  StartWaiting();
  // Nothing is under the cursor: the first arrow starts from the default area 0.
  Press(VK_RIGHT);
  EXPECT_TRUE(Lit(0));
  Press(VK_RIGHT);
  EXPECT_TRUE(Lit(1));
  EXPECT_FALSE(Lit(0));
  // A move message that leaves the cursor where it was keeps the keyboard's area.
  Send({MouseEvent(kMove, kOffAreas)});
  EXPECT_EQ(Var(3), 0);
  Press(VK_RETURN);
  ExpectPicked(1);
}

TEST_F(ChoiceAreaInputTest, MovingTheMouseEndsKeyboardNavigation) {
  StartWaiting();
  Press(VK_RIGHT);
  Press(VK_RIGHT);
  ASSERT_TRUE(Lit(1));
  // The mouse goes to area 0: it is lit and current, and Enter picks it, not the keyboard's.
  Send({MouseEvent(kMove, kOnArea0)});
  EXPECT_TRUE(Lit(0));
  EXPECT_FALSE(Lit(1));
  Press(VK_RETURN);
  ExpectPicked(0);
}

TEST_F(ChoiceAreaInputTest, ClicksOffTheAreasAndTheRightButton) {
  struct Case {
    const char* name;
    int flags;
    MouseButton button;
    PlatformPoint at;
    bool picked;
    int32_t area, code;
  } cases[] = {
      {"a left click off the areas picks none", 2, MouseButton::Left, kOffAreas, true, -1, 1},
      {"the right button cancels when allowed", 3, MouseButton::Right, kOnArea1, true, 1, -1},
      {"the right button does not pick otherwise", 2, MouseButton::Right, kOnArea1, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartWaiting(c.flags);
    Send({MouseEvent(kMove, c.at), MouseEvent(kDown, c.at, c.button), MouseEvent(kUp, c.at, c.button)});
    EXPECT_EQ(Var(3), c.picked ? 1 : 0);
    EXPECT_EQ(Var(1), c.area);
    EXPECT_EQ(Var(2), c.code);
    TearDown();
    SetUp();
  }
}

}  // namespace
