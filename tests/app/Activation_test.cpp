// Full screen and window mode, activation and deactivation, size and move.
#include <gtest/gtest.h>

#include "app/GameApp.h"
#include "app/GameClock.h"
#include "app/MainWnd.h"
#include "platform/VirtualKeys.h"
#include "script/ScriptEngine.h"
#include "tests/support/ShellFixture.h"

namespace {

// Builds either activation message; `minimized` matters for the one sent while the window is still
// an icon.
PlatformEvent Activation(PlatformEventType type, uint8_t active, uint8_t minimized = 0) {
  PlatformEvent e;
  e.type = type;
  e.active = active;
  e.minimized = minimized;
  return e;
}

PlatformEvent Size(SizeType type, int32_t cx, int32_t cy) {
  PlatformEvent e;
  e.type = PlatformEventType::Size;
  e.sizeType = type;
  e.cx = cx;
  e.cy = cy;
  return e;
}

// Drives the running application through the messages a window gets when the user switches away,
// returns or toggles full screen, with the backend standing in for the real window. Start must
// come first, since the other helpers deliver to the application it creates.
class ActivationTest : public ShellTest {
 protected:
  void Start(bool full) {
    // The two setups differ only in the first number, which selects full screen or window mode.
    WriteGameFile("MOLDAN.SUF", full ? "[GameInfo]\r\nUserSetup=1,1,1,1,1,1,1,1,1\r\n"
                                     : "[GameInfo]\r\nUserSetup=0,1,1,1,1,1,1,1,1\r\n");
    ASSERT_TRUE(StartApp());
  }
  void Deactivate() {
    Deliver(Activation(PlatformEventType::Activate, 0));
    // The window stops being the active one between the two messages, so the handler of the second
    // already sees it inactive.
    m_backend.SetWindowActive(false);
    Deliver(Activation(PlatformEventType::ActivateApp, 0));
  }
  void Reactivate() {
    m_backend.SetWindowActive(true);
    Deliver(Activation(PlatformEventType::ActivateApp, 1));
    Deliver(Activation(PlatformEventType::Activate, 1, m_backend.IsWindowMinimized() ? 1 : 0));
    // Leaving full screen minimises the window, so coming back also needs the restore and its size
    // message. A window that was never minimised skips this.
    if (m_backend.IsWindowMinimized()) {
      m_backend.SetWindowMinimized(false);
      Deliver(Size(SizeType::Restored, 800, 600));
    }
  }
  void AltEnter() {
    PlatformEvent e;
    e.type = PlatformEventType::SysKeyDown;
    e.vk = VK_RETURN;
    e.keyFlags = 0x2000;
    Deliver(e);
  }
};

TEST_F(ActivationTest, FullScreenStartEntersTheMode) {
  Start(true);
  EXPECT_TRUE(m_backend.IsFullScreen());
  EXPECT_EQ(g_mainWnd->m_currentDisplayMode, 1);
  EXPECT_FALSE(m_backend.IsWindowBordered());
  EXPECT_TRUE(m_backend.IsWindowTopMost());
}

// Checks the whole round trip: the mode, the clock pause and the media flag on leaving, then the
// mode, the clock and the setting after the return.
TEST_F(ActivationTest, SwitchingAwayLeavesFullScreenAndComingBackReentersIt) {
  Start(true);
  Deactivate();
  EXPECT_FALSE(m_backend.IsFullScreen());
  EXPECT_EQ(g_mainWnd->m_currentDisplayMode, 0);
  EXPECT_TRUE(m_backend.IsWindowMinimized());
  EXPECT_EQ(g_gameClock.m_paused, 1);
  EXPECT_FALSE(g_mainWnd->IsAppActive());
  EXPECT_EQ(g_mainWnd->m_mediaResumed, 0);
  Reactivate();
  EXPECT_TRUE(m_backend.IsFullScreen());
  EXPECT_EQ(g_mainWnd->m_currentDisplayMode, 1);
  EXPECT_EQ(g_gameClock.m_paused, 0);
  EXPECT_TRUE(g_mainWnd->IsAppActive());
  EXPECT_EQ(g_theApp.m_fullScreen, 1);
}

// With a message box open, losing activation must neither leave the mode nor minimise the window.
TEST_F(ActivationTest, MessageBoxOpenKeepsTheModeOnDeactivation) {
  Start(true);
  g_mainWnd->m_messageBoxOpen = 1;
  Deactivate();
  EXPECT_TRUE(m_backend.IsFullScreen());
  EXPECT_FALSE(m_backend.IsWindowMinimized());
  EXPECT_EQ(g_mainWnd->m_leaveFullScreenOnDeactivate, 1);
}

TEST_F(ActivationTest, AltEnterTogglesAndWindowModeReturnsToTheLastWindowedPosition) {
  Start(false);
  EXPECT_FALSE(m_backend.IsFullScreen());
  // Moving the window while windowed records its place.
  m_backend.SetWindowPosition(200, 150);
  // No coordinates are filled in, so the recorded 200 has to come from the backend's window
  // position.
  PlatformEvent move;
  move.type = PlatformEventType::Move;
  Deliver(move);
  EXPECT_EQ(g_theApp.m_windowPos.x, 200);
  AltEnter();
  EXPECT_EQ(g_theApp.m_fullScreen, 1);
  EXPECT_TRUE(m_backend.IsFullScreen());
  EXPECT_FALSE(m_backend.IsWindowBordered());
  // A move in full screen records nothing.
  m_backend.SetWindowPosition(0, 0);
  Deliver(move);
  EXPECT_EQ(g_theApp.m_windowPos.x, 200);
  AltEnter();
  EXPECT_EQ(g_theApp.m_fullScreen, 0);
  EXPECT_FALSE(m_backend.IsFullScreen());
  EXPECT_TRUE(m_backend.IsWindowBordered());
  EXPECT_FALSE(m_backend.IsWindowTopMost());
  // The window returns to the place recorded before the switch, not to the (0, 0) it had in full
  // screen.
  int32_t x = 0, y = 0;
  m_backend.GetWindowPosition(x, y);
  EXPECT_EQ(x, 200);
  EXPECT_EQ(y, 150);
  // One change for entering and one for leaving; a repeated or redundant switch would raise the
  // count.
  EXPECT_EQ(m_backend.FullScreenChanges(), 2u);
}

TEST_F(ActivationTest, AltEnterTogglesOnlyWithoutOtherModifiers) {
  Start(false);
  for (uint32_t extra : {VK_SHIFT, VK_CONTROL}) {
    m_backend.SetKeyDown(extra, true);
    AltEnter();
    // Released before the next round, so that each modifier is tested alone and the last Alt+Enter
    // has none held.
    m_backend.SetKeyDown(extra, false);
    EXPECT_EQ(g_theApp.m_fullScreen, 0) << extra;
  }
  AltEnter();
  EXPECT_EQ(g_theApp.m_fullScreen, 1);
}

// A stopped engine blocks the command entirely: not even the setting changes, unlike a toggle that
// finds no usable mode.
TEST_F(ActivationTest, CommandsDoNothingWhileTheEngineIsStopped) {
  Start(false);
  g_mainWnd->m_scriptEngine->StopWithMessage("stop");
  AltEnter();
  EXPECT_EQ(g_theApp.m_fullScreen, 0);
  EXPECT_FALSE(m_backend.IsFullScreen());
}

// The current mode may change only after the backend has really switched. If a failure were
// recorded as mode 1, the later request would be skipped and the window would stay windowed.
TEST_F(ActivationTest, FailedSwitchIsNotRecordedAsDone) {
  Start(false);
  m_backend.SetFullScreenFails(true);
  g_mainWnd->SetFullScreen(1, 0);
  EXPECT_FALSE(m_backend.IsFullScreen());
  EXPECT_NE(g_mainWnd->m_currentDisplayMode, 1);
  // Once switching works, the next request is not skipped as "already there".
  m_backend.SetFullScreenFails(false);
  EXPECT_EQ(g_mainWnd->SetDisplayMode(1, 0), 0);
  EXPECT_TRUE(m_backend.IsFullScreen());
}

TEST_F(ActivationTest, NoMatchingModeMeansNoSwitch) {
  // Neither entry fits: 800 x 600 exists only in 16 bits, and the 32-bit mode has another size.
  // The list is set before Start because the capabilities are determined during startup.
  m_backend.SetDisplayModes({{800, 600, 16, 60}, {1024, 768, 32, 60}});  // desktop is 32-bit
  Start(true);  // caps 2: window mode is forced
  EXPECT_EQ(g_theApp.m_displayCaps, 2);
  EXPECT_EQ(g_theApp.m_fullScreen, 0);
  AltEnter();
  EXPECT_EQ(g_theApp.m_fullScreen, 1);  // the setting follows the request ...
  EXPECT_FALSE(m_backend.IsFullScreen());  // ... but no mode of another depth is entered
  EXPECT_EQ(m_backend.FullScreenChanges(), 0u);
}

TEST_F(ActivationTest, RestoreAfterMinimiseToZeroResumesMedia) {
  Start(false);
  // Cleared by hand, so the 1 expected below can only come from handling the size messages.
  g_mainWnd->m_mediaResumed = 0;
  Deliver(Size(SizeType::Minimized, 0, 0));
  EXPECT_EQ(g_mainWnd->m_minimizedToZero, 1);
  Deliver(Size(SizeType::Restored, 800, 600));
  // The restore is recognised from the previous size message, read before it is replaced.
  EXPECT_EQ(g_mainWnd->m_mediaResumed, 1);
  EXPECT_EQ(g_mainWnd->m_minimizedToZero, 0);
  // A plain resize without a minimise before does not count.
  g_mainWnd->m_mediaResumed = 0;
  Deliver(Size(SizeType::Restored, 800, 600));
  EXPECT_EQ(g_mainWnd->m_mediaResumed, 0);
}

// Switching away must free the cursor for other windows, and returning must put the same rectangle
// back; its right edge of 300 identifies it.
TEST_F(ActivationTest, CursorClipIsReleasedWhilePausedAndAppliedAgain) {
  Start(false);
  g_mainWnd->m_clipRect = new PlatformRect{10, 20, 300, 400};
  Deactivate();
  EXPECT_FALSE(m_backend.HasCursorClip());
  Reactivate();
  ASSERT_TRUE(m_backend.HasCursorClip());
  EXPECT_EQ(m_backend.CursorClip().right, 300);
}

}  // namespace
