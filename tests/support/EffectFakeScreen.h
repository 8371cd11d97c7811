// Test stand-in for the window the display effects draw on: an 800x600 window picture that
// presents, block copies and repaints write into, with a record of each call, and a fixture
// with the headless backend (virtual clock), an input state and a seeded random generator.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graphics/DibSurface.h"
#include "graphics/TransitionClock.h"
#include "graphics/TransitionScreen.h"
#include "platform/HeadlessBackend.h"

#include "app/InputState.h"

// Skip requests of the fixture's own input state, installed for the effects while a test runs.
class CEffectSkipSource : public CSkipRequestSource {
 public:
  bool IsSkipRequested() override { return m_input && m_input->IsSkipRequested(); }
  std::unique_ptr<CInputState> m_input;
};

class CEffectFakeScreen : public CTransitionScreen {
 public:
  struct Call {
    char kind;  // 'P' present of the shown surface, 'B' block copy, 'R' repaint
    SurfaceRect rect;
    SurfacePoint point;
    uint32_t time;
  };

  CEffectFakeScreen();
  // The surface PresentShown and RepaintNow read (the shown surface) and its view origin.
  void SetShown(CDibSurface* shown, SurfacePoint origin = {}) {
    m_shown = shown;
    m_origin = origin;
  }

  void PresentShown(const SurfaceRect& srcRect, SurfacePoint windowPoint) override;
  void BltToWindow(const CDibSurface& source, const SurfaceRect& srcRect, SurfacePoint windowPoint) override;
  void RepaintNow(const SurfaceRect& windowRect) override;
  bool IsClosing() override { return m_closing; }
  void ShowWarning(const char* textSjis) override { m_warnings.emplace_back(textSjis); }
  void SetOverlay(CDibSurface* overlay, const SurfaceRect& windowRect) override;
  void SetInTransition(uint8_t on) override { m_inTransition = on; }

  size_t Count(char kind) const;
  uint32_t WindowPixel(int32_t x, int32_t y) const;

  std::vector<Call> m_calls;
  std::vector<std::string> m_warnings;
  std::function<void(const Call&)> m_onCall;  // after each call, with the window updated
  CDibSurface m_window;
  CDibSurface* m_shown = nullptr;
  SurfacePoint m_origin;
  CDibSurface* m_overlay = nullptr;
  uint32_t m_overlaySets = 0;
  uint8_t m_inTransition = 0;
  bool m_closing = false;
};

class EffectTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A 32-bit surface whose pixel (x, y) is Pattern(x, y, seed).
  static std::unique_ptr<CDibSurface> MakePattern(int32_t w, int32_t h, uint32_t seed);
  static uint32_t Pattern(int32_t x, int32_t y, uint32_t seed);
  static uint32_t Pixel(const CDibSurface& s, int32_t x, int32_t y);
  // Holds Ctrl from the virtual time t on (a skip request on every query).
  void SkipFrom(uint32_t t);
  // Each pump of the window's events advances the virtual clock by ms more.
  void AdvancePerPump(uint32_t ms) { m_perPump = ms; }
  uint32_t Now() { return m_backend.GetTimeMs(); }

  CHeadlessBackend m_backend;
  CEffectFakeScreen m_screen;
  std::function<void()> m_onPump;

 private:
  CPlatformBackend* m_oldBackend = nullptr;
  CEffectSkipSource m_skipSource;
  CSkipRequestSource* m_oldSkipSource = nullptr;
  bool m_skipSet = false;
  uint32_t m_skipFrom = 0;
  uint32_t m_perPump = 0;
};
