/*
 * Runs a real screen manager over the fakes, turning a key or click into its full sequence of
 * input events and reading results from the captured screen.
 */
#include "tests/support/ScreenManagerRig.h"

void CScreenManagerRig::Rebuild() {
  m_manager.reset();
  m_manager = std::make_unique<CSystemScreenManager>(
      ScreenServices::Make(&m_display, &m_window, &m_sound, nullptr), &m_host, &m_saves);
  m_manager->SetGame(&m_game);
  // The window's repaints read the captured screen through this pointer, which must follow each
  // new manager because the old one is gone.
  m_window.m_surfaces = m_manager.get();
}

void CScreenManagerRig::AddFiles(const ScreenPictureFiles& files) {
  for (const auto& [name, bytes] : files) m_display.m_files[name] = bytes;
}

void CScreenManagerRig::Key(uint32_t vk) {
  m_manager->OnKeyDown(vk, 1, 0);
  m_manager->OnKeyUp(vk, 1, 0);
}

void CScreenManagerRig::Click(SurfacePoint p) {
  m_manager->OnMouseMove(0, p);
  m_manager->OnLButtonDown(1, p);
  m_manager->OnLButtonUp(0, p);
}

int32_t CScreenManagerRig::TicksUntilGivenBack(int32_t n) {
  for (int32_t i = 1; i <= n; ++i)
    if (!m_manager->Tick(m_now += 17)) return i;
  return -1;
}

uint32_t CScreenManagerRig::Shown(SurfacePoint p) const {
  return ScreenPixel(*m_manager->GetCapturedScreen(), p.x, p.y);
}
