// The real glyph service: faces found through fontconfig, glyphs rendered 1-bit by FreeType, bold
// and italic synthesised when the face has none.
#pragma once

#include <memory>

#include "platform/Font.h"

class CFreeTypeRasterizer : public CGlyphRasterizer {
 public:
  CFreeTypeRasterizer();
  ~CFreeTypeRasterizer() override;
  CFreeTypeRasterizer(const CFreeTypeRasterizer&) = delete;
  CFreeTypeRasterizer& operator=(const CFreeTypeRasterizer&) = delete;

  const GlyphImage* RenderGlyph(const FontRequest& font, const char* text, int32_t byteCount) override;
  bool MeasureText(const FontRequest& font, const char* text, int32_t byteCount, int32_t& cx,
                   int32_t& cy) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};
