// The confirm screen in the running main window: closing asks the quit question first, F3
// quick-saves into the save file (at once without confirmations, or when the notice closes), and
// the script's questions and the message window's return-to-title and quick-load questions are
// answered on it.
#include <gtest/gtest.h>

#include "app/GameApp.h"
#include "app/MainWnd.h"
#include "app/MainWndMessageWindowHost.h"
#include "files/SaveFile.h"
#include "graphics/Display.h"
#include "platform/ShiftJis.h"
#include "platform/VirtualKeys.h"
#include "screens/SystemScreenManager.h"
#include "script/ScriptEngine.h"
#include "text/MessageButtonLayer.h"
#include "tests/support/ShellFixture.h"
#include "tools/lib/EngineScreenPictures.h"
#include "tools/lib/QsxAssembler.h"

namespace {

class ConfirmInWindowTest : public ShellTest {
 protected:
  bool StartWithPictures() {
    for (const auto& [name, bytes] : screen_pictures::BuildEngineScreenPictures())
      WriteGameFile("PXM/" + name, std::string(bytes.begin(), bytes.end()));
    return StartApp();
  }
  void WriteScenario(const std::string& name, const std::string& source) {
    std::string error;
    std::vector<uint8_t> file = BuildQsx(source, &error);
    ASSERT_FALSE(file.empty()) << name << ": " << error;
    WriteGameFile("QSX/" + name + ".qsx", std::string(file.begin(), file.end()));
  }
  // Idle passes of the running game (script and frame), 17 ms apart.
  void Passes(int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
      m_backend.AdvanceTime(17);
      g_theApp.OnIdle(0);
    }
  }
  int32_t Var(int32_t i) { return g_mainWnd->m_scriptEngine->GetVars()->Get(i); }
  void Ticks(int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
      m_backend.AdvanceTime(17);
      g_mainWnd->TickFrame(m_now += 17);
    }
  }
  void Close() {
    PlatformEvent e;
    e.type = PlatformEventType::Close;
    Deliver(e);
  }
  void Key(uint32_t vk) {
    PlatformEvent e;
    e.repeat = 1;
    e.vk = vk;
    e.type = PlatformEventType::KeyDown;
    m_backend.SetKeyDown(vk, true);
    Deliver(e);
    e.type = PlatformEventType::KeyUp;
    m_backend.SetKeyDown(vk, false);
    Deliver(e);
  }
  uint32_t m_now = 1000;
};

TEST_F(ConfirmInWindowTest, ClosingAsksFirstAndOnlyYesCloses) {
  ASSERT_TRUE(StartWithPictures());
  Close();
  ASSERT_TRUE(g_mainWnd->IsScreenOpen(CSystemScreenManager::kConfirm));
  EXPECT_EQ(g_mainWnd->m_closing, 0);
  Close();  // ignored while the question shows
  Ticks(1);
  Key(VK_ESCAPE);
  Ticks(3);
  EXPECT_FALSE(g_mainWnd->IsAnyScreenOpen());
  EXPECT_TRUE(m_backend.HasNativeWindow());
  EXPECT_EQ(g_mainWnd->m_closing, 0);

  Close();
  Ticks(1);
  Key(VK_RETURN);
  Ticks(2);
  // Yes closes the window through a second close request.
  g_theApp.PumpMessages();
  EXPECT_FALSE(m_backend.HasNativeWindow());
}

TEST_F(ConfirmInWindowTest, F3QuickSavesIntoTheSaveFileWhenSavingIsAllowed) {
  ASSERT_TRUE(StartWithPictures());
  g_saveFile.m_header.quickWithoutConfirm = 1;
  g_mainWnd->m_saveAllowed = 0;
  Key(VK_F3);
  EXPECT_FALSE(g_mainWnd->HasQuickSave());

  g_mainWnd->m_saveAllowed = 1;
  Key(VK_F3);
  EXPECT_TRUE(g_mainWnd->HasQuickSave());
  EXPECT_EQ(g_mainWnd->PickQuickSlot(0), 50);
  EXPECT_EQ(g_mainWnd->PickQuickSlot(1), 51);

  // With confirmations the notice shows, and the slot is written when it closes.
  g_saveFile.m_header.quickWithoutConfirm = 0;
  Key(VK_F3);
  EXPECT_TRUE(g_mainWnd->IsScreenOpen(CSystemScreenManager::kConfirm));
  EXPECT_EQ(g_mainWnd->PickQuickSlot(1), 51);
  Ticks(2000 / 17 + 4);
  EXPECT_FALSE(g_mainWnd->IsAnyScreenOpen());
  EXPECT_EQ(g_mainWnd->PickQuickSlot(1), 52);
}

TEST_F(ConfirmInWindowTest, AScriptsQuestionWaitsForTheAnswerOnTheConfirmScreen) {
  // Type 9 is no question type: it shows type 0's picture.
  WriteScenario("START",
                "AskQuestion v:7 text:\"unused\" u8:0\nset u16:1 v:1\n"
                "AskQuestion v:8 text:\"unused\" u8:9\nset u16:2 v:1\nhalt\n");
  ASSERT_TRUE(StartWithPictures());
  Passes(3);
  ASSERT_TRUE(g_mainWnd->IsScreenOpen(CSystemScreenManager::kConfirm));
  EXPECT_EQ(Var(1), 0);  // the script waits
  Key(VK_ESCAPE);
  Passes(4);
  EXPECT_EQ(Var(7), 0);
  EXPECT_EQ(Var(1), 1);
  ASSERT_TRUE(g_mainWnd->IsScreenOpen(CSystemScreenManager::kConfirm));
  Key(VK_RETURN);
  Passes(4);
  EXPECT_EQ(Var(8), 1);
  EXPECT_EQ(Var(2), 1);
  EXPECT_TRUE(m_backend.MessageBoxes().empty());
}

TEST_F(ConfirmInWindowTest, TheMessageWindowsTitleAndQuickLoadQuestionsActOnlyOnYes) {
  WriteScenario("START", "set u16:3 v:1\nhalt\n");
  WriteScenario("TITLE", "set u16:3 v:2\nhalt\n");
  WriteScenario("LOAD", "set u16:4 v:9\nhalt\n");
  ASSERT_TRUE(StartWithPictures());
  Passes(2);
  ASSERT_EQ(Var(3), 1);
  CMainWndMessageWindowHost host(g_mainWnd);
  CMessageButtonHost* buttons = &host;  // what the button bar hands its callback

  // Return to the title: no keeps the game, yes restarts at "TITLE".
  for (uint32_t answer : {VK_ESCAPE, VK_RETURN}) {
    ASSERT_TRUE(host.OpenConfirmScreen(2, SjisText("タイトルに戻ります"), ReturnToTitleCallback, buttons));
    Passes(1);
    Key(answer);
    Passes(4);
    EXPECT_FALSE(g_mainWnd->IsAnyScreenOpen());
  }
  EXPECT_EQ(g_mainWnd->m_scriptEngine->GetScenarioName(), "TITLE.qsx");
  EXPECT_EQ(Var(3), 2);

  // Quick load: a quick slot made without confirmation, then the question.
  g_saveFile.m_header.quickWithoutConfirm = 1;
  g_mainWnd->m_saveAllowed = 1;
  Key(VK_F3);
  ASSERT_TRUE(g_mainWnd->HasQuickSave());
  g_mainWnd->m_loadAllowed = 1;
  ASSERT_TRUE(host.OpenConfirmScreen(4, SjisText("ロードしますか？"), nullptr, nullptr));
  Passes(1);
  Key(VK_ESCAPE);
  Passes(4);
  EXPECT_EQ(Var(4), 0);
  EXPECT_EQ(g_mainWnd->m_loadAllowed, 1);
  ASSERT_TRUE(host.OpenConfirmScreen(4, SjisText("ロードしますか？"), nullptr, nullptr));
  Passes(1);
  Key(VK_RETURN);
  Passes(4);
  EXPECT_EQ(g_mainWnd->m_scriptEngine->GetScenarioName(), "LOAD.qsx");
  EXPECT_EQ(Var(4), 9);
  EXPECT_EQ(g_mainWnd->m_loadAllowed, 0);
  EXPECT_EQ(g_mainWnd->m_saveAllowed, 0);
  EXPECT_TRUE(m_backend.MessageBoxes().empty());
}

}  // namespace
