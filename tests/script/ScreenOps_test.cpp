// The system opcodes that open screens: which screen each asks for, that a screen which does
// not open lets the script go on, and that the script stands still while one is open.
#include <gtest/gtest.h>

#include "tests/support/ScriptTestRig.h"

namespace {

TEST(ScreenOps, EachOpAsksForItsScreenAndEndsAtOnce) {
  CScriptTestRig rig;
  rig.Run(
      "OpenSaveLoadScreen u8:0\nOpenSaveLoadScreen u8:1\nOpenSaveLoadScreen u8:2\n"
      "OpenSaveLoadScreen u8:3\nOpenSaveLoadScreen u8:4\nOpenSaveLoadScreen u8:255\n"
      "OpenOptionsScreen\nOpenTitleScreen v:77\nset u16:3 v:1\nhalt\n");
  const std::string calls = rig.m_host.m_log.Calls();
  EXPECT_NE(calls.find("OpenSaveScreen() OpenLoadScreen() OpenSaveScreen() OpenLoadScreen() "
                       "OpenOptionsScreen() OpenTitleScreen(77)"),
            std::string::npos)
      << calls;
  EXPECT_EQ(rig.m_engine->GetVars()->Get(3), 1);
}

TEST(ScreenOps, ScreensThatDoNotOpenLetTheScriptGoOn) {
  CScriptTestRig rig;
  rig.m_host.m_system.m_screenOpens = false;
  rig.Run("OpenTitleScreen v:5\nOpenOptionsScreen\nset u16:3 v:2\nhalt\n");
  EXPECT_EQ(rig.m_engine->GetVars()->Get(3), 2);
}

TEST(ScreenOps, TheScriptStandsStillWhileTheTitleIsOpen) {
  CScriptTestRig rig;
  rig.AddScenario("START", "OpenTitleScreen v:9\nset u16:3 v:4\nhalt\n");
  rig.Pass();  // the start scenario, and the title op
  rig.m_host.m_system.m_screenOpen = true;
  for (int i = 0; i < 5; ++i) rig.Pass();
  EXPECT_EQ(rig.m_engine->GetVars()->Get(3), 0);
  rig.m_host.m_system.m_screenOpen = false;
  rig.RunUntilHalt();
  EXPECT_EQ(rig.m_engine->GetVars()->Get(3), 4);
}

}  // namespace
