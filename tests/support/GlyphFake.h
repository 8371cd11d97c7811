// A glyph service for tests: characters get scripted 1-bit images, so text drawing can be checked
// pixel for pixel. Installed for the life of the object.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/Font.h"

class CFakeGlyphRasterizer : public CGlyphRasterizer {
 public:
  CFakeGlyphRasterizer();
  ~CFakeGlyphRasterizer() override;

  // The character (its Shift-JIS bytes) draws the listed pixels, relative to its cell's top-left,
  // and advances by advance when measured.
  struct Pixel {
    int32_t x, y;
  };
  void SetGlyph(const std::string& character, std::vector<Pixel> pixels, int32_t advance);

  // Makes every font unavailable (RenderGlyph and MeasureText fail).
  void SetUnavailable(bool unavailable) { m_unavailable = unavailable; }

  const GlyphImage* RenderGlyph(const FontRequest& font, const char* text, int32_t byteCount) override;
  bool MeasureText(const FontRequest& font, const char* text, int32_t byteCount, int32_t& cx,
                   int32_t& cy) override;

  // Fonts the drawing asked for, in order.
  std::vector<FontRequest> m_requested;

 private:
  std::map<std::string, GlyphImage> m_glyphs;
  GlyphImage m_empty;
  bool m_unavailable = false;
  CGlyphRasterizer* m_previous;
};
