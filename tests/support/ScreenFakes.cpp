/*
 * Lets screens work on real surfaces without a display, an archive or audio. Pictures are decoded
 * from bytes the test supplies, a crossfade goes straight to its last frame, and text is only
 * measured. Repaints copy the captured screen to a canvas, whose pixels can then be compared with
 * ScreenOver's expected blends. Loads, crossfades, texts, repaints and sound calls are listed in
 * the order they came.
 */
#include "tests/support/ScreenFakes.h"

#include "graphics/ImageDecoder.h"

uint32_t ScreenPixel(const CDibSurface& s, int32_t x, int32_t y) {
  // A pixel is four bytes, blue first: 30 20 10 in hex reads as 0x102030, and the fourth byte is
  // left out. The position is not checked, so it must lie inside the surface.
  const uint8_t* p = s.GetRow(y) + x * 4;
  return uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
}

CDibSurface* CScreenFakeSurfaces::MakeCaptured(uint32_t rgb) {
  // This destroys the surface of an earlier call, so pointers to that one must no longer be used.
  m_ownedCaptured = std::make_unique<CDibSurface>();
  m_ownedCaptured->Create32Bit(800, 600);
  m_ownedCaptured->Fill(static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                        static_cast<uint8_t>(rgb), 0);
  m_captured = m_ownedCaptured.get();
  return m_captured;
}

std::unique_ptr<CDibSurface> CScreenFakeDisplay::CaptureScreen() {
  // Counted before the failure check, so a capture that fails is counted too.
  ++m_captures;
  if (m_captureFails) return nullptr;
  auto s = std::make_unique<CDibSurface>();
  s->Create32Bit(800, 600);
  s->Fill(static_cast<uint8_t>(m_captureColour >> 16), static_cast<uint8_t>(m_captureColour >> 8),
          static_cast<uint8_t>(m_captureColour), 0);
  return s;
}

CDibSurface* CScreenFakeDisplay::GetVram(int32_t slot) {
  return slot >= 0 && slot < 8 ? m_vram[slot] : nullptr;
}

std::unique_ptr<CDibSurface> CScreenFakeDisplay::LoadPicture(const char* name) {
  m_loads.emplace_back(name);
  auto it = m_files.find(name);
  if (it == m_files.end()) return nullptr;
  CImageDecoder decoder;
  // The name does not decide the format: when the PXQ decoder gives null, the same bytes go to the
  // PNG decoder.
  if (auto s = decoder.DecodePxq(it->second.data(), it->second.size())) return s;
  return DecodePng(it->second.data(), it->second.size());
}

std::unique_ptr<CDibSurface> CScreenFakeDisplay::LoadPxm(const char* name) {
  m_loads.emplace_back(name);
  auto it = m_files.find(name);
  if (it == m_files.end()) return nullptr;
  return CImageDecoder().LoadTaggedImage(it->second.data(), it->second.size());
}

bool CScreenFakeDisplay::CrossfadeToScreen(const CDibSurface& source, CDibSurface& target,
                                           const SurfaceRect& srcRect, SurfacePoint dest, int32_t ms,
                                           bool noSkip) {
  // With m_shows off the target keeps its pixels and no crossfade is recorded.
  if (!m_shows) return false;
  m_crossfades.push_back({srcRect, dest, ms, noSkip});
  // The crossfade's final picture.
  target.Blit(dest, source, srcRect);
  return true;
}

bool CScreenFakeDisplay::DrawText(CDibSurface&, SurfacePoint at, const char* text,
                                  const ScreenTextStyle& style, SurfaceRect& outRect) {
  m_texts.emplace_back(text);
  // The width is bytes times font height, so 3 bytes at height 20 from x 10 end at x 70. A
  // two-byte character counts twice. The surface itself is not touched.
  outRect = {at.x, at.y, at.x + static_cast<int32_t>(std::string(text).size()) * style.fontHeight,
             at.y + style.fontHeight};
  return true;
}

bool CScreenFakeDisplay::DrawLogPage(int32_t page, SurfacePoint at, CDibSurface& target,
                                     const LogPageStyle& style, SurfaceRect& outRect) {
  m_texts.push_back("page " + std::to_string(page));
  outRect = {at.x, at.y, at.x + 100, at.y + style.nameHeight};
  // The white block lets a test see from the pixels where a page was drawn.
  target.FillRect(outRect, 0xFFFFFF);
  return true;
}

CScreenFakeWindow::CScreenFakeWindow(CScreenSurfaces* surfaces) : m_surfaces(surfaces) {
  m_canvas.Create32Bit(800, 600);
}

void CScreenFakeWindow::RepaintNow(const SurfaceRect& rect) {
  m_repaints.push_back(rect);
  // Without surfaces or a captured screen the canvas keeps its old pixels, though the repaint is
  // still recorded. The rectangle is used for both sides, so pixels keep their coordinates.
  if (CDibSurface* screen = m_surfaces ? m_surfaces->GetCapturedScreen() : nullptr)
    m_canvas.Blit({rect.left, rect.top}, *screen, rect);
}

uint32_t CScreenFakeWindow::CanvasPixel(int32_t x, int32_t y) const { return ScreenPixel(m_canvas, x, y); }

void CScreenFakeSound::ReleaseChannel(int32_t channel) {
  m_released.push_back(channel);
  // A sound does not end by itself: after Play, IsPlaying stays true until this erase or until the
  // test edits m_playing.
  m_playing.erase(channel);
  m_calls.push_back("release " + std::to_string(channel));
}

void CScreenFakeSound::Play(int32_t channel, bool loop) {
  m_playing.insert(channel);
  m_calls.push_back("play " + std::to_string(channel) + (loop ? " loop" : ""));
}

void CScreenFakeSound::SetChannelVolume(int32_t channel, uint8_t level) {
  m_volumes[channel] = level;
  m_calls.push_back("volume " + std::to_string(channel) + " " + std::to_string(level));
}

int32_t CScreenFakeSound::LoadVoiceFile(const char* name, int32_t channel) {
  m_calls.push_back(std::string("load ") + name + " " + std::to_string(channel));
  auto it = m_voiceFiles.find(name);
  return it == m_voiceFiles.end() ? -1 : it->second;
}

uint32_t ScreenOver(uint32_t src, uint32_t dst, uint32_t a) {
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const uint32_t s = src >> shift & 0xFF, d = dst >> shift & 0xFF;
    // Each channel is blended alone: 200 over 100 at alpha 128 gives (25600 + 12800) >> 8 = 150.
    // Alpha 255 is not fully opaque, as white over black gives 254; 256 returns the source
    // unchanged.
    out |= ((s * a + d * (256 - a)) >> 8) << shift;
  }
  return out;
}
