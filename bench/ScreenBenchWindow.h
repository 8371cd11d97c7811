// The window the screen benches paint to: repaints copy the screens' picture onto an 800x600
// canvas, as the paint handler does; everything else answers nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "screens/SystemScreenManager.h"
#include "ui/ScreenServices.h"

class CBenchWindow : public CScreenWindow {
 public:
  void RepaintNow(const SurfaceRect& rect) override { m_manager->Paint(m_canvas.data(), 800 * 4, rect); }
  void ShowMessage(const char*) override {}
  bool IsKeyPressed(uint32_t) override { return false; }
  void ClearInput() override {}
  uint8_t GetMenuAllowed() override { return 0; }
  void SetMenuAllowed(uint8_t) override {}
  int32_t GetCursorKind() override { return 0; }
  void SetDefaultCursorKind(int32_t) override {}
  int32_t GetEffectSpeed() override { return m_effectSpeed; }
  CSystemScreenManager* m_manager = nullptr;
  int32_t m_effectSpeed = 0;
  std::vector<uint8_t> m_canvas = std::vector<uint8_t>(size_t{800} * 600 * 4);
};
