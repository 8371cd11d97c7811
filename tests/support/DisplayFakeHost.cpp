/*
 * Answers a display's requests from memory. Pictures, data files and script variables are looked
 * up in maps that a test fills beforehand; an unknown name gives null or false, and an unknown
 * variable reads as 0. Repaints run synchronously through the attached display, whose canvas the
 * test then reads back with CanvasPixel.
 */
#include "tests/support/DisplayFakeHost.h"

CDisplayFakeHost::CDisplayFakeHost() : m_canvas(static_cast<size_t>(kScreenWidth) * kScreenHeight * 4, 0x55) {}

void CDisplayFakeHost::RepaintNow(const SurfaceRect& rect) {
  // Recorded before painting, so the request shows even when no display is attached.
  m_repaints.push_back(rect);
  if (m_display) m_display->Paint(&rect);
}

std::unique_ptr<CDibSurface> CDisplayFakeHost::LoadSurface(const char* name, bool) {
  // Recorded before the lookup, so names that fail to load are listed too.
  m_loads.push_back(name);
  auto it = m_pictures.find(name);
  if (it == m_pictures.end()) return nullptr;
  const Picture& p = it->second;
  auto s = std::make_unique<CDibSurface>();
  if (!s->Create32Bit(p.w, p.h)) return nullptr;
  if (p.alpha && !s->AllocAlpha(p.w, p.h, false)) return nullptr;
  for (int32_t y = 0; y < p.h; ++y)
    for (int32_t x = 0; x < p.w; ++x) {
      uint32_t c = p.colour(x, y);
      uint8_t* px = s->GetRow(y) + x * 4;
      // Pixels lie in memory as blue, green, red and a zero byte: 0x112233 becomes 33 22 11 00.
      px[0] = static_cast<uint8_t>(c);
      px[1] = static_cast<uint8_t>(c >> 8);
      px[2] = static_cast<uint8_t>(c >> 16);
      px[3] = 0;
      if (p.alpha) s->GetAlpha()[static_cast<size_t>(y) * p.w + x] = 255;
    }
  return s;
}

int32_t CDisplayFakeHost::GetScriptVariable(int32_t index) {
  auto it = m_variables.find(index);
  return it == m_variables.end() ? 0 : it->second;
}

bool CDisplayFakeHost::LoadDataFile(const char* name, std::vector<uint8_t>& out) {
  auto it = m_files.find(name ? name : "");
  if (it == m_files.end()) return false;
  out = it->second;
  return true;
}

uint32_t CDisplayFakeHost::CanvasPixel(int32_t x, int32_t y) const {
  // Four bytes per pixel and no range check, so x and y must lie inside the canvas.
  const uint8_t* p = m_canvas.data() + (static_cast<size_t>(y) * kScreenWidth + x) * 4;
  return uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
}

void CDisplayFakeHost::AddPicture(const std::string& name, int32_t w, int32_t h,
                                  std::function<uint32_t(int32_t, int32_t)> colour, bool withAlpha) {
  m_pictures[name] = {w, h, std::move(colour), withAlpha};
}

uint32_t DisplayPixel(const CDibSurface& s, int32_t x, int32_t y) {
  const uint8_t* p = s.GetRow(y) + x * 4;
  return uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
}

uint8_t DisplayAlpha(const CDibSurface& s, int32_t x, int32_t y) {
  // The alpha plane has one byte per pixel and rows exactly as wide as the surface, without
  // padding.
  return s.HasAlpha() ? s.GetAlpha()[static_cast<size_t>(y) * s.GetWidth() + x] : 255;
}
