// Glyphs without ink for fuzz targets that type text: the fuzzer spends its time in the
// readers, not in a font.
#pragma once

#include <cstdint>

#include "platform/Font.h"

// Every glyph is blank and advances by half the font height a byte.
class BlankGlyphs : public CGlyphRasterizer {
 public:
  const GlyphImage* RenderGlyph(const FontRequest&, const char*, int32_t) override { return &m_glyph; }
  bool MeasureText(const FontRequest& font, const char*, int32_t byteCount, int32_t& cx,
                   int32_t& cy) override {
    cx = byteCount * font.height / 2;
    cy = font.height;
    return true;
  }
  GlyphImage m_glyph;
};

// Makes the blank glyphs the process's rasterizer, once; they live as long as the process.
inline void InstallBlankGlyphs() {
  static BlankGlyphs* glyphs = [] {
    auto* g = new BlankGlyphs;
    SetGlyphRasterizer(g);
    return g;
  }();
  (void)glyphs;
}
