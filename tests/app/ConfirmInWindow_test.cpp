// The confirm screen in the running main window: closing asks the quit question first, and F3
// quick-saves into the save file (at once without confirmations, or when the notice closes).
#include <gtest/gtest.h>

#include "app/GameApp.h"
#include "app/MainWnd.h"
#include "files/SaveFile.h"
#include "graphics/Display.h"
#include "platform/VirtualKeys.h"
#include "screens/SystemScreenManager.h"
#include "tests/support/ShellFixture.h"
#include "tools/lib/EngineScreenPictures.h"

namespace {

class ConfirmInWindowTest : public ShellTest {
 protected:
  bool StartWithPictures() {
    for (const auto& [name, bytes] : screen_pictures::BuildEngineScreenPictures())
      WriteGameFile("PXM/" + name, std::string(bytes.begin(), bytes.end()));
    return StartApp();
  }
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

}  // namespace
