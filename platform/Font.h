// Fonts for the engine's text drawing: a font object carries only its description; the glyph
// service turns one Shift-JIS character of a font into a 1-bit image (FreeType, or a fake in tests).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What drawing needs to know of a font, in the terms the engine's callers use.
struct FontRequest {
  std::string face;      // face name, Shift-JIS
  int32_t height = 0;    // cell height in pixels (ascent + descent)
  int32_t width = 0;     // average width of a half-width character; 0 = the face's own
  int32_t weight = 400;  // 400 normal, 700 and above bold
  bool italic = false;
  uint32_t charset = 0;  // 128 = Shift-JIS: the face must have Japanese glyphs
  bool operator==(const FontRequest&) const = default;
};

// A font that text operations select. Holds its description; the glyphs come from the glyph
// service when drawn.
class CFont {
 public:
  static constexpr int32_t kMaxFontSize = 8192;

  CFont() = default;
  explicit CFont(const FontRequest& req) { CreateFont(req); }

  // False for a description no font can be made of (no face name, height not 1..kMaxFontSize).
  bool CreateFont(const FontRequest& req);
  void DeleteFont() { m_created = false; }
  bool IsCreated() const { return m_created; }
  const FontRequest& GetRequest() const { return m_request; }

 private:
  FontRequest m_request;
  bool m_created = false;
};

// One rendered character: 1-bit rows, most significant bit leftmost; placed relative to the
// top-left corner of the character cell the character is drawn at.
struct GlyphImage {
  int32_t left = 0;
  int32_t top = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t pitch = 0;  // bytes per row
  int32_t advance = 0;
  std::vector<uint8_t> bits;

  bool Bit(int32_t x, int32_t y) const {
    return (bits[static_cast<size_t>(y) * pitch + (x >> 3)] >> (7 - (x & 7))) & 1;
  }
};

// The glyph service. Drawing runs on one thread at a time; implementations may cache.
class CGlyphRasterizer {
 public:
  virtual ~CGlyphRasterizer() = default;

  // Renders the character at text (byteCount 1 or 2 Shift-JIS bytes). The result stays valid
  // until the next call on this service. Null when the font cannot be had.
  virtual const GlyphImage* RenderGlyph(const FontRequest& font, const char* text, int32_t byteCount) = 0;

  // Extent of byteCount bytes of text: width = sum of the advances, height = the cell height.
  // False when the font cannot be had.
  virtual bool MeasureText(const FontRequest& font, const char* text, int32_t byteCount, int32_t& cx,
                           int32_t& cy) = 0;
};

// The service in use: the FreeType one unless a test installed another.
CGlyphRasterizer* GetGlyphRasterizer();

// Installs a service (null goes back to the FreeType one); returns the one that was in use.
CGlyphRasterizer* SetGlyphRasterizer(CGlyphRasterizer* rasterizer);
