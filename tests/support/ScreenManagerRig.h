// The screen manager with the engine's own screens over recording fakes, for the tests of the
// screens: pictures by name, input by key and click, frames of the manager's clock.
#pragma once

#include <memory>

#include "screens/SystemScreenManager.h"
#include "tests/support/ScreenFakes.h"
#include "tests/support/ScreenGameFake.h"
#include "tests/support/ScreenManagerFakes.h"
#include "tools/lib/SlotScreenPictures.h"

class CScreenManagerRig {
 public:
  CScreenManagerRig() { Rebuild(); }

  // A new manager with new screens over the same fakes (not yet created).
  void Rebuild();
  void AddFiles(const ScreenPictureFiles& files);
  void Key(uint32_t vk);
  // Moves there, presses and releases the left button.
  void Click(SurfacePoint p);
  // Ticks until the manager gives the game back; the number of ticks, -1 after n.
  int32_t TicksUntilGivenBack(int32_t n);
  // The captured game screen's pixel, as the window shows it.
  uint32_t Shown(SurfacePoint p) const;

  CScreenFakeDisplay m_display;
  CScreenFakeWindow m_window;
  CScreenFakeSound m_sound;
  CScreenFakeManagerHost m_host;
  CScreenFakeSaves m_saves;
  CScreenFakeGame m_game;
  std::unique_ptr<CSystemScreenManager> m_manager;
  uint32_t m_now = 1000;
};
