// The options screen in the running main window: settings changed by the player and confirmed
// reach the application and, at exit, the setup file; the save file's options reach its header.
#include <gtest/gtest.h>

#include "app/GameApp.h"
#include "app/MainWnd.h"
#include "files/SaveFile.h"
#include "platform/VirtualKeys.h"
#include "tests/support/InputEvents.h"
#include "tests/support/ShellFixture.h"
#include "tools/lib/SlotScreenPictures.h"

namespace {

class OptionsSetupTest : public ShellTest {
 protected:
  void MoveTo(PlatformPoint p) {
    m_backend.SetCursorPosition(p);
    Deliver(MouseEvent(PlatformEventType::MouseMove, p));
  }
  void Click(PlatformPoint p) {
    MoveTo(p);
    m_backend.SetKeyDown(VK_LBUTTON, true);
    Deliver(MouseEvent(PlatformEventType::ButtonDown, p));
    m_backend.SetKeyDown(VK_LBUTTON, false);
    Deliver(MouseEvent(PlatformEventType::ButtonUp, p));
  }
  void Press(uint32_t vk) {
    Deliver(KeyEvent(PlatformEventType::KeyDown, vk));
    Deliver(KeyEvent(PlatformEventType::KeyUp, vk));
  }
};

PlatformPoint Inside(int32_t button) {
  const SurfaceRect r = OptionsPictures::ButtonRect(button);
  return {r.left + 5, r.top + 5};
}

TEST_F(OptionsSetupTest, ConfirmedSettingsReachTheSetupFileAtExit) {
  ScreenPictureFiles files;
  AddOptionsPictures(files);
  for (const auto& [name, bytes] : files) WriteGameFile("PXM/" + name, std::string(bytes.begin(), bytes.end()));
  // No voice archive: voices start switched off.
  WriteGameFile("MOLDAN.SUF", "[GameInfo]\r\nUserSetup=0,1,1,1,200,128,90,5,0\r\n");
  ASSERT_TRUE(StartApp());
  ASSERT_TRUE(g_mainWnd->OpenOptionsScreen());
  uint32_t now = 1000;
  g_mainWnd->TickFrame(now += 17);  // opening
  MoveTo(Inside(18));               // the music volume
  Press(VK_END);
  Click(Inside(12));                // sound effects off
  Click(Inside(16));                // auto-advance wait from the cursor: 5 of 200 pixels
  Click(Inside(1));                 // confirm: applied on release
  for (int32_t i = 0; i < 5 && g_mainWnd->IsAnyScreenOpen(); ++i) g_mainWnd->TickFrame(now += 17);
  EXPECT_FALSE(g_mainWnd->IsAnyScreenOpen());
  EXPECT_EQ(g_theApp.m_musicLevel, 255);
  EXPECT_EQ(g_saveFile.m_header.autoAdvanceWait, 51 - (5 * 50 + 100) / 200);
  g_theApp.ExitInstance();
  EXPECT_NE(ReadGameFile("MOLDAN.SUF").find("UserSetup=0,0,0,1,200,128,255,5,0"), std::string::npos)
      << ReadGameFile("MOLDAN.SUF");
}

}  // namespace
