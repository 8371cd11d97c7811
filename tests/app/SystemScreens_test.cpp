// A system screen in the running main window: it opens over the captured game picture, takes
// the window's input and painting while open, and closes with the game given back.
#include <gtest/gtest.h>

#include <memory>

#include "app/InputState.h"
#include "app/MainWnd.h"
#include "app/MainWndScreenHost.h"
#include "graphics/Display.h"
#include "platform/VirtualKeys.h"
#include "screens/SystemScreenManager.h"
#include "sound/Mixer.h"
#include "tests/support/CdMixerFakes.h"
#include "tests/support/InputEvents.h"
#include "tests/support/ShellFixture.h"
#include "tests/support/SoundFixtures.h"
#include "ui/SystemScreen.h"
#include "ui/SystemSounds.h"

namespace {

constexpr SurfaceRect kButton{300, 200, 400, 260};

// One button (number 4): hovered it turns red on the captured picture; pressed it closes the
// screen. Esc activates the key button.
class CWindowTestScreen : public CSystemScreen {
 public:
  using CSystemScreen::CSystemScreen;
  bool Start() override {
    if (!CSystemScreen::Start() || !AttachSharedLayer(0, kLayerCapturedScreen)) {
      Reset();
      return false;
    }
    ClearHitMask();
    for (int32_t y = kButton.top; y < kButton.bottom; ++y)
      for (int32_t x = kButton.left; x < kButton.right; ++x) m_hitMask[static_cast<size_t>(y) * 800 + x] = 4;
    return true;
  }
  void OnOpening() override {
    CSystemScreen::OnOpening();
    m_phase = kPhaseRunning;
  }
  void DrawButtonHover(int32_t button, bool) override {
    if (button != 4) return;
    GetLayerSurface(0)->FillRectRgb(kButton, 255, 0, 0);
    AddDirtyRect(kButton.left, kButton.top, kButton.right, kButton.bottom);
  }
  void OnActivate(int32_t button) override {
    m_activated.push_back(button);
    if (button == 4) m_phase = kPhaseClosing;
  }
  std::vector<int32_t> m_activated;
};

uint32_t CanvasPixel(int32_t x, int32_t y) {
  const uint8_t* p = g_mainWnd->GetCanvasPixels() + static_cast<size_t>(y) * g_mainWnd->GetCanvasPitch() + x * 4;
  return uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
}

TEST_F(ShellTest, AScreenTakesTheWindowsInputAndPaintingUntilItCloses) {
  ASSERT_TRUE(StartApp());
  ASSERT_NE(g_mainWnd->m_screenManager, nullptr);
  EXPECT_FALSE(g_mainWnd->OpenMenuScreen());  // no screen is built in the places yet
  EXPECT_TRUE(g_mainWnd->AreScreensIdle());

  // The same manager over the window's own adapters, with a test screen in the menu's place.
  CMainWndScreenHost host(g_mainWnd);
  CWindowTestScreen* screen = nullptr;
  delete g_mainWnd->m_screenManager;
  g_mainWnd->m_screenManager = new CSystemScreenManager(
      host.Services(), &host.manager, nullptr,
      [&](int32_t place, const ScreenServices& s) -> std::unique_ptr<CSystemScreen> {
        if (place != CSystemScreenManager::kMenu) return nullptr;
        auto made = std::make_unique<CWindowTestScreen>(s);
        screen = made.get();
        return made;
      });
  ASSERT_TRUE(g_mainWnd->m_screenManager->Create());
  ASSERT_NE(screen, nullptr);

  // The game shows blue; the screen opens over a capture of it.
  CDisplay& display = *g_mainWnd->m_display;
  display.FillVram(0, 0, 0, 200);
  display.ShowVram(0, 0, 0);
  ASSERT_TRUE(g_mainWnd->OpenMenuScreen());
  EXPECT_TRUE(g_mainWnd->IsAnyScreenOpen());
  ASSERT_NE(g_mainWnd->GetCapturedScreen(), nullptr);
  uint32_t now = 1000;
  g_mainWnd->TickFrame(now += 17);  // opening
  EXPECT_EQ(screen->m_phase, CSystemScreen::kPhaseRunning);

  // A move over the button reaches the screen, which draws into the capture; the repaint shows it.
  const PlatformPoint inside{350, 230};
  m_backend.SetCursorPosition(inside);
  Deliver(MouseEvent(PlatformEventType::MouseMove, inside));
  EXPECT_EQ(screen->m_hover, 4);
  EXPECT_EQ(CanvasPixel(350, 230), 0xFF0000u);
  // The game's own drawing no longer reaches the window while the screen is open.
  display.FillVram(0, 0, 200, 0);
  PlatformEvent paint;
  paint.type = PlatformEventType::Paint;
  paint.rect = PlatformRect{0, 0, 800, 600};
  Deliver(paint);
  EXPECT_EQ(CanvasPixel(10, 10), 0x0000C8u);

  // Keys go to the screen: Esc activates the key button (none).
  m_backend.SetKeyDown(VK_ESCAPE, true);
  Deliver(KeyEvent(PlatformEventType::KeyDown, VK_ESCAPE));
  Deliver(KeyEvent(PlatformEventType::KeyUp, VK_ESCAPE));
  EXPECT_EQ(screen->m_activated, (std::vector<int32_t>{kNoButton}));
  EXPECT_TRUE(g_input->IsReleased(VK_ESCAPE));  // the input state still sees every key

  // A press on the button closes the screen: the closing frame, then the game is given back.
  m_backend.SetKeyDown(VK_LBUTTON, true);
  Deliver(MouseEvent(PlatformEventType::ButtonDown, inside));
  m_backend.SetKeyDown(VK_LBUTTON, false);
  Deliver(MouseEvent(PlatformEventType::ButtonUp, inside));
  EXPECT_EQ(screen->m_phase, CSystemScreen::kPhaseClosing);
  g_mainWnd->TickFrame(now += 17);
  EXPECT_FALSE(g_mainWnd->IsAnyScreenOpen());
  g_mainWnd->TickFrame(now += 17);
  EXPECT_EQ(g_mainWnd->m_screenManager->GetTop(), -1);
  // The full repaint shows the game's picture again.
  EXPECT_EQ(CanvasPixel(350, 230), 0x00C800u);
  EXPECT_TRUE(g_mainWnd->AreScreensIdle());
  // This manager uses the adapters above: it goes before they do.
  delete g_mainWnd->m_screenManager;
  g_mainWnd->m_screenManager = nullptr;
}


// The screens' music level and music switch also set the CD line of the window's mixer.
TEST_F(ShellTest, TheScreensMusicLevelAndSwitchReachTheMixersCdLine) {
  ASSERT_TRUE(StartApp());
  CTestSoundHost soundHost;
  CFakeMixerDevice device;
  device.AddLine(MixerComponent::CompactDisc, 0, 65535, 65535 * 200 / 255);
  CMixer mixer(&soundHost, &device);
  CMixer* own = g_mainWnd->m_mixer;
  g_mainWnd->m_mixer = &mixer;
  CMainWndScreenHost host(g_mainWnd);
  SetMusicVolumeAll(host.sound, 100);
  EXPECT_EQ(mixer.GetLevel(2), 100);
  SetMusicMuteAll(host.sound, 1);
  EXPECT_EQ(mixer.GetLevel(2), 0);
  SetMusicMuteAll(host.sound, 0);
  EXPECT_EQ(mixer.GetLevel(2), 100);
  g_mainWnd->m_mixer = own;
}

}  // namespace
