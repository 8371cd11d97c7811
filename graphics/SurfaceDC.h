// A drawing context over a surface, as the text operations take one: the selected font, the
// text and background colours and the background mode. It owns nothing.
#pragma once

#include <cstdint>

#include "platform/Font.h"

class CDibSurface;

class CSurfaceDC {
 public:
  enum BkMode : uint8_t { kTransparent = 1, kOpaque = 2 };

  explicit CSurfaceDC(CDibSurface* surface) : m_surface(surface) {}

  CDibSurface* GetSurface() const { return m_surface; }
  // Returns the font selected before.
  const CFont* SelectFont(const CFont* font) {
    const CFont* old = m_font;
    m_font = font;
    return old;
  }
  const CFont* GetFont() const { return m_font; }
  void SetTextColor(uint32_t colorRef) { m_textColor = colorRef; }
  uint32_t GetTextColor() const { return m_textColor; }
  void SetBkColor(uint32_t colorRef) { m_bkColor = colorRef; }
  uint32_t GetBkColor() const { return m_bkColor; }
  void SetBkMode(BkMode mode) { m_bkMode = mode; }
  BkMode GetBkMode() const { return m_bkMode; }

  // Draws byteCount bytes of Shift-JIS text with (x, y) the top-left of the first character's
  // cell: 1-bit glyphs in the text colour, on a background of the cell rectangles in opaque
  // mode. Only 32-bit surfaces are drawn on. False without a usable font.
  bool TextOut(int32_t x, int32_t y, const char* text, int32_t byteCount);
  // Width (sum of advances) and cell height of the text in the selected font.
  bool GetTextExtent(const char* text, int32_t byteCount, int32_t& cx, int32_t& cy) const;

 private:
  CDibSurface* m_surface;
  const CFont* m_font = nullptr;
  uint32_t m_textColor = 0;
  uint32_t m_bkColor = 0xFFFFFF;
  BkMode m_bkMode = kOpaque;
};
