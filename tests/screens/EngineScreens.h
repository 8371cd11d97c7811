// The screen manager with the engine's own screens over recording fakes and the plain picture
// set of tools/lib: what the confirm, quick-save, title and menu tests share.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/VirtualKeys.h"
#include "screens/SystemScreenManager.h"
#include "tests/support/ScreenFakes.h"
#include "tests/support/ScreenManagerFakes.h"
#include "tools/lib/EngineScreenPictures.h"

namespace engine_screens {

constexpr uint32_t kGamePicture = 0x0A0B0C;

// What the confirm screen shows: its panel blended over the game picture, a button blended over
// the panel.
inline uint32_t PanelShown(int32_t type) {
  return ScreenOver(screen_pictures::ConfirmPanelColour(type), kGamePicture);
}
inline uint32_t ButtonShown(int32_t type, int32_t button, int32_t state) {
  return ScreenOver(screen_pictures::ConfirmButtonColour(button, state), screen_pictures::ConfirmPanelColour(type));
}

inline SurfacePoint Centre(const SurfaceRect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// The picture set, drawn once per test program.
inline const std::map<std::string, std::vector<uint8_t>>& Pictures() {
  static const auto files = screen_pictures::BuildEngineScreenPictures();
  return files;
}

// Answers of the confirm screen, in order.
struct Answers {
  std::vector<int32_t> got;
  static int32_t Record(int32_t answer, void* self) {
    static_cast<Answers*>(self)->got.push_back(answer);
    return 1;
  }
};

// Members are public so that the table-driven tests can act through them.
class EngineScreensTest : public ::testing::Test {
 public:
  EngineScreensTest() {
    m_display.m_files = Pictures();
    m_display.m_captureColour = kGamePicture;
    m_manager = std::make_unique<CSystemScreenManager>(
        ScreenServices::Make(&m_display, &m_window, &m_sound, nullptr), &m_host, &m_saves);
    m_manager->SetMovie(&m_movie);
    m_window.m_surfaces = m_manager.get();
    EXPECT_TRUE(m_manager->Create());
  }

  // One frame of the manager; true while a screen stays open.
  bool Tick(uint32_t ms = 17) {
    m_host.AdvanceTime(ms);
    return m_manager->Tick(m_host.m_now);
  }
  // Frames until the game is given back; -1 when it is not within n frames.
  int32_t TicksUntilClosed(int32_t n = 10) {
    for (int32_t i = 1; i <= n; ++i)
      if (!Tick()) return i;
    return -1;
  }
  // Pixel of the picture the open screens draw on.
  uint32_t Shown(SurfacePoint p) const { return ScreenPixel(*m_manager->GetCapturedScreen(), p.x, p.y); }
  void Key(uint32_t vk) {
    m_manager->OnKeyDown(vk, 1, 0);
    m_manager->OnKeyUp(vk, 1, 0);
  }
  void Click(SurfacePoint p) {
    m_manager->OnLButtonDown(0, p);
    m_manager->OnLButtonUp(0, p);
  }
  void RightClick(SurfacePoint p = {5, 5}) {
    m_manager->OnRButtonDown(0, p);
    m_manager->OnRButtonUp(0, p);
  }
  bool OpenQuestion(int32_t type) {
    m_manager->SetScreenType(CSystemScreenManager::kConfirm, type);
    return m_manager->OpenConfirm("question", Answers::Record, &m_answers);
  }
  int32_t CountEffects(const std::string& name) const {
    return int32_t(std::count(m_sound.m_effects.begin(), m_sound.m_effects.end(), name));
  }

  CScreenFakeDisplay m_display;
  CScreenFakeWindow m_window;
  CScreenFakeSound m_sound;
  CScreenFakeManagerHost m_host;
  CScreenFakeSaves m_saves;
  CScreenFakeMovie m_movie;
  std::unique_ptr<CSystemScreenManager> m_manager;
  Answers m_answers;
};

}  // namespace engine_screens
