// The script engine inside the application shell: created by the main window on the scenario
// archive of the settings, run by the idle loop (Run starts the application itself), closing the window at the end of the script.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/GameApp.h"
#include "app/MainWnd.h"
#include "platform/MessageQueue.h"
#include "platform/ShiftJis.h"
#include "script/ScriptEngine.h"
#include "tests/support/ShellFixture.h"
#include "tools/lib/QsxAssembler.h"

namespace {

class ScriptShellTest : public ShellTest {
 protected:
  void WriteStart(const std::string& source) {
    std::vector<uint8_t> file = BuildQsx(source);
    WriteGameFile("QSX/START.qsx", std::string(file.begin(), file.end()));
  }
};

TEST_F(ScriptShellTest, WithoutAScenarioArchiveTheWindowIsNotCreated) {
  std::filesystem::remove_all(m_folder + "QSX");
  EXPECT_FALSE(StartApp());
  ASSERT_FALSE(m_backend.MessageBoxes().empty());
  EXPECT_EQ(SjisToUtf8(m_backend.MessageBoxes()[0].textSjis), "連結ファイル QSX が使用できません。");
}

TEST_F(ScriptShellTest, TheStartScenarioRunsOneInstructionPerPassAndQuitCloses) {
  WriteStart(".sign\nset u16:1 v:7\ninc u16:1\nquit\n");
  std::vector<int32_t> seen;
  m_backend.SetPassHook([&] {
    m_backend.AdvanceTime(5);
    if (g_mainWnd && g_mainWnd->m_scriptEngine) seen.push_back(g_mainWnd->m_scriptEngine->GetVars()->Get(1));
    if (seen.size() > 50) PostAppMessage(kMsgClose);  // a guard; the script closes much earlier
  });
  EXPECT_EQ(g_theApp.Run(), 0);
  EXPECT_EQ(g_mainWnd, nullptr);
  ASSERT_GE(seen.size(), 3u);
  EXPECT_LT(seen.size(), 10u);
  EXPECT_EQ(seen.back(), 8);
}

TEST_F(ScriptShellTest, AScriptErrorShowsItsMessageAndEndsTheGame) {
  WriteStart("goto u16:5\n");
  int passes = 0;
  m_backend.SetPassHook([&] {
    m_backend.AdvanceTime(5);
    if (++passes > 50) PostAppMessage(kMsgClose);
  });
  EXPECT_EQ(g_theApp.Run(), 0);
  EXPECT_LT(passes, 10);
  ASSERT_EQ(m_backend.MessageBoxes().size(), 1u);
  EXPECT_EQ(SjisToUtf8(m_backend.MessageBoxes()[0].textSjis), "START.qsx のラベル番号が範囲外です。");
}

}  // namespace
