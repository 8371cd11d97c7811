/*
 * Gives display effects a window to draw on and a virtual clock to run against. Each drawing call
 * updates the window picture, is recorded with the current platform time and then reaches the
 * test's callback, which therefore sees the finished pixels. The fixture installs its own backend
 * and skip source in SetUp, drives time and the Ctrl key from the backend's pass hook, and puts
 * the previous ones back in TearDown.
 */
#include "tests/support/EffectFakeScreen.h"

#include <cstdlib>
#include <cstring>

#include "app/InputState.h"
#include "platform/VirtualKeys.h"

CEffectFakeScreen::CEffectFakeScreen() { m_window.Create32Bit(800, 600); }

void CEffectFakeScreen::PresentShown(const SurfaceRect& srcRect, SurfacePoint windowPoint) {
  // Without a shown surface nothing is copied, but the call is still recorded.
  if (m_shown) m_window.Blit(windowPoint, *m_shown, srcRect);
  m_calls.push_back({'P', srcRect, windowPoint, PlatformTimeMs()});
  if (m_onCall) m_onCall(m_calls.back());
}

void CEffectFakeScreen::BltToWindow(const CDibSurface& source, const SurfaceRect& srcRect,
                                    SurfacePoint windowPoint) {
  m_window.Blit(windowPoint, source, srcRect);
  m_calls.push_back({'B', srcRect, windowPoint, PlatformTimeMs()});
  if (m_onCall) m_onCall(m_calls.back());
}

void CEffectFakeScreen::RepaintNow(const SurfaceRect& windowRect) {
  // The source is the window rectangle moved by the view origin: window column 10 with origin x
  // 100 reads column 110.
  if (m_shown)
    m_window.Blit({windowRect.left, windowRect.top}, *m_shown,
                  {windowRect.left + m_origin.x, windowRect.top + m_origin.y,
                   windowRect.right + m_origin.x, windowRect.bottom + m_origin.y});
  m_calls.push_back({'R', windowRect, {windowRect.left, windowRect.top}, PlatformTimeMs()});
  if (m_onCall) m_onCall(m_calls.back());
}

void CEffectFakeScreen::SetOverlay(CDibSurface* overlay, const SurfaceRect&) {
  m_overlay = overlay;
  // Clearing the overlay with null is not counted.
  if (overlay) ++m_overlaySets;
}

size_t CEffectFakeScreen::Count(char kind) const {
  size_t n = 0;
  for (const Call& c : m_calls) n += c.kind == kind;
  return n;
}

uint32_t CEffectFakeScreen::WindowPixel(int32_t x, int32_t y) const {
  uint32_t v;
  std::memcpy(&v, m_window.GetRow(y) + x * 4, 4);
  return v & 0xFFFFFF;
}

void EffectTest::SetUp() {
  m_oldBackend = SetPlatform(&m_backend);
  m_backend.SetTime(1000);
  m_skipSource.m_input = std::make_unique<CInputState>();
  m_oldSkipSource = SetSkipRequestSource(&m_skipSource);
  // A fixed seed makes effects that draw on std::rand repeat the same sequence in each test.
  std::srand(12345);
  // The order matters: time advances first, then the test's callback runs, and Ctrl is set last,
  // so a clock change or a SkipFrom made in the callback already counts in this pass.
  m_backend.SetPassHook([this] {
    if (m_perPump) m_backend.AdvanceTime(m_perPump);
    if (m_onPump) m_onPump();
    m_backend.SetKeyDown(VK_CONTROL, m_skipSet && TimeReached(m_backend.GetTimeMs(), m_skipFrom));
  });
}

void EffectTest::TearDown() {
  SetSkipRequestSource(m_oldSkipSource);
  SetPlatform(m_oldBackend);
}

void EffectTest::SkipFrom(uint32_t t) {
  m_skipSet = true;
  m_skipFrom = t;
  // Set at once as well, so a time already reached takes effect before the next pump.
  m_backend.SetKeyDown(VK_CONTROL, TimeReached(m_backend.GetTimeMs(), t));
}

uint32_t EffectTest::Pattern(int32_t x, int32_t y, uint32_t seed) {
  // Unsigned arithmetic wraps by definition, so the values are the same on each platform. The top
  // byte is cleared to match what Pixel and WindowPixel return.
  uint32_t v = static_cast<uint32_t>(x) * 2654435761u ^ static_cast<uint32_t>(y) * 40503u ^ seed * 97u;
  return (v ^ (v >> 13)) & 0xFFFFFF;
}

std::unique_ptr<CDibSurface> EffectTest::MakePattern(int32_t w, int32_t h, uint32_t seed) {
  auto s = std::make_unique<CDibSurface>();
  s->Create32Bit(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      uint32_t v = Pattern(x, y, seed);
      std::memcpy(s->GetRow(y) + x * 4, &v, 4);
    }
  return s;
}

uint32_t EffectTest::Pixel(const CDibSurface& s, int32_t x, int32_t y) {
  uint32_t v;
  std::memcpy(&v, s.GetRow(y) + x * 4, 4);
  return v & 0xFFFFFF;
}
