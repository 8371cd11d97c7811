/*
 * Serves scripted glyphs in place of a real font. The constructor installs the object as the
 * global rasterizer and the destructor puts the previous one back, so nested fakes must end in
 * reverse order. SetGlyph packs pixel lists into 1-bit images, which RenderGlyph and MeasureText
 * find by the character's bytes.
 */
#include "tests/support/GlyphFake.h"

#include <algorithm>

#include "platform/ShiftJis.h"

CFakeGlyphRasterizer::CFakeGlyphRasterizer() : m_previous(SetGlyphRasterizer(this)) {}

CFakeGlyphRasterizer::~CFakeGlyphRasterizer() { SetGlyphRasterizer(m_previous); }

void CFakeGlyphRasterizer::SetGlyph(const std::string& character, std::vector<Pixel> pixels,
                                    int32_t advance) {
  GlyphImage g;
  int32_t maxX = 0, maxY = 0;
  for (const Pixel& p : pixels) {
    maxX = std::max(maxX, p.x + 1);
    maxY = std::max(maxY, p.y + 1);
  }
  g.width = maxX;
  g.height = maxY;
  // Rows are rounded up to whole bytes: 9 pixels take 2.
  g.pitch = (maxX + 7) / 8;
  g.advance = advance;
  g.bits.assign(static_cast<size_t>(g.pitch) * g.height, 0);
  // The leftmost pixel is the top bit: x = 10 sets 0x20 in the row's second byte.
  for (const Pixel& p : pixels) g.bits[p.y * g.pitch + p.x / 8] |= static_cast<uint8_t>(0x80 >> (p.x % 8));
  m_glyphs[character] = std::move(g);
}

const GlyphImage* CFakeGlyphRasterizer::RenderGlyph(const FontRequest& font, const char* text,
                                                    int32_t byteCount) {
  if (m_unavailable) return nullptr;
  m_requested.push_back(font);
  auto it = m_glyphs.find(std::string(text, byteCount));
  // An unscripted character gives an empty image, since null means that the font is unavailable.
  return it == m_glyphs.end() ? &m_empty : &it->second;
}

bool CFakeGlyphRasterizer::MeasureText(const FontRequest& font, const char* text, int32_t byteCount,
                                       int32_t& cx, int32_t& cy) {
  if (m_unavailable) return false;
  cx = 0;
  cy = font.height;
  for (int32_t i = 0; i < byteCount;) {
    auto b = static_cast<uint8_t>(text[i]);
    // A lead byte at the very end of the text counts as one byte, which keeps the read within
    // byteCount.
    int32_t n = IsShiftJisLeadByte(b) && i + 1 < byteCount ? 2 : 1;
    auto it = m_glyphs.find(std::string(text + i, n));
    if (it != m_glyphs.end()) cx += it->second.advance;
    i += n;
  }
  return true;
}
