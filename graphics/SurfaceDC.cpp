/*
 * Draws Shift-JIS text by asking the shared rasterizer for one 1-bit glyph per character and
 * plotting its set bits into the surface. Measuring uses the same rasterizer and font request, and
 * opaque drawing measures first so that the background is down before the first glyph.
 */
#include "graphics/SurfaceDC.h"

#include <algorithm>

#include "graphics/DibSurface.h"
#include "graphics/SurfaceText.h"
#include "platform/ShiftJis.h"

bool CSurfaceDC::TextOut(int32_t x, int32_t y, const char* text, int32_t byteCount) {
  if (!m_font || !m_font->IsCreated() || !text || byteCount <= 0) return false;
  CGlyphRasterizer* glyphs = GetGlyphRasterizer();
  const FontRequest& req = m_font->GetRequest();
  CDibSurface* s = m_surface;
  // Without a 32-bit surface the glyphs are still rendered, so the result tells whether they could
  // be had.
  bool draw = s && s->GetDepth() == 32;
  if (draw && m_bkMode == kOpaque) {
    int32_t cx = 0, cy = 0;
    if (!GetTextExtent(text, byteCount, cx, cy)) return false;
    // The cell may reach past the int32 range; its far edges are cut there.
    s->FillRect(RectFromSize(x, y, cx, cy), m_bkColor);
  }
  uint32_t ink = ColorRefToPixel(m_textColor);
  // Kept in 64 bits so that summed advances cannot overflow near the int32 limit.
  int64_t pen = x;
  for (int32_t i = 0; i < byteCount;) {
    // A lead byte in last place counts as one byte, so no glyph reaches past byteCount.
    int32_t n = i + 1 < byteCount ? ShiftJisCharSize(text + i) : 1;
    const GlyphImage* g = glyphs->RenderGlyph(req, text + i, n);
    if (!g) return false;
    if (draw) {
      for (int32_t gy = 0; gy < g->height; ++gy) {
        int64_t py = int64_t{y} + g->top + gy;
        if (py < 0 || py >= s->GetHeight()) continue;
        uint8_t* row = s->GetRow(static_cast<int32_t>(py));
        for (int32_t gx = 0; gx < g->width; ++gx) {
          int64_t px = pen + g->left + gx;
          if (px < 0 || px >= s->GetWidth() || !g->Bit(gx, gy)) continue;
          uint8_t* p = row + px * 4;
          p[0] = static_cast<uint8_t>(ink);
          p[1] = static_cast<uint8_t>(ink >> 8);
          p[2] = static_cast<uint8_t>(ink >> 16);
          p[3] = 0;
        }
      }
    }
    pen += g->advance;
    i += n;
  }
  return true;
}

bool CSurfaceDC::GetTextExtent(const char* text, int32_t byteCount, int32_t& cx, int32_t& cy) const {
  cx = cy = 0;
  if (!m_font || !m_font->IsCreated() || !text || byteCount < 0) return false;
  return GetGlyphRasterizer()->MeasureText(m_font->GetRequest(), text, byteCount, cx, cy);
}
