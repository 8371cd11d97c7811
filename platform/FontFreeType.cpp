/*
 * Turns single Shift-JIS characters into 1-bit glyph images with FreeType and caches them per font
 * description. A request is matched to a sized font, or a font file is looked up, opened and
 * scaled for it; the character is converted to a code point, and the glyph is rendered once and
 * kept. Opened faces are shared between sizes, so size and transform are set again for each new
 * glyph. Both public methods take one mutex before they touch this state, and measuring goes
 * through the same rendering and cache as drawing.
 */
#include "platform/FontFreeType.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "platform/FontLookup.h"
#include "platform/ShiftJis.h"

namespace {

// Rendered glyphs kept per sized font; the cache starts over when it grows past this.
constexpr size_t kMaxCachedGlyphs = 8192;
// Sized fonts kept; the oldest goes when a script asks for yet another size.
constexpr size_t kMaxSizedFonts = 64;

// Decodes the first character only; an empty or truncated string gives U+FFFD. For E3 81 82 the
// parts are 3000, 40 and 2 (hex), which make U+3042.
char32_t DecodeUtf8(const std::string& s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  size_t n = s.size();
  if (n == 0) return 0xFFFD;
  if (p[0] < 0x80) return p[0];
  if ((p[0] & 0xE0) == 0xC0 && n >= 2) return ((p[0] & 0x1Fu) << 6) | (p[1] & 0x3Fu);
  if ((p[0] & 0xF0) == 0xE0 && n >= 3)
    return ((p[0] & 0x0Fu) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
  if ((p[0] & 0xF8) == 0xF0 && n >= 4)
    return ((p[0] & 0x07u) << 18) | ((p[1] & 0x3Fu) << 12) | ((p[2] & 0x3Fu) << 6) | (p[3] & 0x3Fu);
  return 0xFFFD;
}

}  // namespace

struct CFreeTypeRasterizer::Impl {
  struct Face {
    std::string path;
    int32_t index = 0;
    FT_Face face = nullptr;
  };
  struct SizedFont {
    FontRequest req;
    FT_Face face = nullptr;  // owned by faces
    bool bold = false;
    bool italic = false;
    FT_F26Dot6 charHeight = 0;  // 26.6 pixels per em
    int32_t ascent = 0;         // pixels from the cell top to the baseline
    FT_Matrix matrix{};
    std::unordered_map<uint32_t, GlyphImage> glyphs;
  };

  std::mutex lock;
  FT_Library library = nullptr;
  std::vector<Face> faces;
  std::vector<std::unique_ptr<SizedFont>> fonts;
  std::unordered_map<uint32_t, char32_t> codes;  // Shift-JIS code -> code point

  ~Impl() {
    // Faces must go before the library, since FT_Done_FreeType destroys the faces still open in it
    // and their handles would then dangle.
    for (Face& f : faces) FT_Done_Face(f.face);
    if (library) FT_Done_FreeType(library);
  }

  FT_Face OpenFace(const FontFileMatch& m) {
    for (Face& f : faces)
      if (f.path == m.path && f.index == m.index) return f.face;
    if (!library && FT_Init_FreeType(&library) != 0) {
      library = nullptr;
      return nullptr;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(library, m.path.c_str(), m.index, &face) != 0) return nullptr;
    faces.push_back({m.path, m.index, face});
    return face;
  }

  SizedFont* GetFont(const FontRequest& req) {
    for (auto& f : fonts)
      if (f->req == req) return f.get();
    if (req.height <= 0 || req.height > 4096) return nullptr;
    FontFileMatch match;
    if (!FindFontFile(req, match)) return nullptr;
    FT_Face face = OpenFace(match);
    if (!face || !FT_IS_SCALABLE(face)) return nullptr;

    // Drops the font created first, not the one unused longest, and with it the glyph images
    // handed out from it. The others keep their addresses because the vector holds pointers.
    if (fonts.size() >= kMaxSizedFonts) fonts.erase(fonts.begin());
    auto font = std::make_unique<SizedFont>();
    font->req = req;
    font->face = face;
    font->bold = match.syntheticBold;
    font->italic = match.syntheticItalic;
    // A font height is the cell height (ascent + descent), as the engine's text layout counts
    // it; scale the em so that the face's cell fills it.
    double upem = face->units_per_EM ? face->units_per_EM : 1000;
    double ascentUnits = face->ascender, descentUnits = -face->descender;
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        os2 && os2->usWinAscent + os2->usWinDescent > 0) {
      ascentUnits = os2->usWinAscent;
      descentUnits = os2->usWinDescent;
    }
    double cellUnits = ascentUnits + descentUnits;
    if (cellUnits <= 0) cellUnits = upem;
    // With 2048 units per em, ascent 1800, descent 600 and height 24, ppem is 24 * 2048 / 2400 =
    // 20.48, charHeight 1311 and the baseline 18 pixels down.
    double ppem = req.height * upem / cellUnits;
    font->charHeight = static_cast<FT_F26Dot6>(std::lround(ppem * 64));
    font->ascent = static_cast<int32_t>(std::lround(ascentUnits * ppem / upem));
    // A given width is that of a half-width character, half the em in a Japanese face.
    double xScale = req.width > 0 ? std::clamp(req.width / (ppem / 2), 0.25, 4.0) : 1.0;
    // 16.16 fixed point, where 65536 is 1.0: for ppem 20.48 a width of 12 gives 12 / 10.24 =
    // 1.171875, stored as 76800.
    font->matrix.xx = static_cast<FT_Fixed>(std::lround(xScale * 65536));
    font->matrix.xy = 0;
    font->matrix.yx = 0;
    font->matrix.yy = 0x10000;
    fonts.push_back(std::move(font));
    return fonts.back().get();
  }

  char32_t CodePoint(const char* text, int32_t byteCount) {
    auto b0 = static_cast<uint8_t>(text[0]);
    if (byteCount < 2) {
      if (b0 < 0x80) return b0;
    }
    uint32_t key = byteCount >= 2 ? (uint32_t{b0} << 8 | static_cast<uint8_t>(text[1])) : b0;
    auto it = codes.find(key);
    if (it != codes.end()) return it->second;
    char32_t c = DecodeUtf8(SjisToUtf8(std::string_view(text, byteCount >= 2 ? 2 : 1)));
    codes.emplace(key, c);
    return c;
  }

  const GlyphImage* Render(SizedFont& font, char32_t code) {
    auto it = font.glyphs.find(code);
    if (it != font.glyphs.end()) return &it->second;
    if (font.glyphs.size() >= kMaxCachedGlyphs) font.glyphs.clear();

    GlyphImage image;
    FT_Face face = font.face;
    // At 72 dpi a point equals a pixel, so charHeight acts as pixels per em; width 0 means the
    // same as the height.
    if (FT_Set_Char_Size(face, 0, font.charHeight, 72, 72) == 0) {
      FT_Set_Transform(face, &font.matrix, nullptr);
      FT_UInt index = FT_Get_Char_Index(face, code);
      // The transform set above is applied during loading, to the advance as well. Embedded
      // bitmaps are refused because slanting and emboldening work on outlines here.
      if (FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_MONO) == 0) {
        FT_GlyphSlot slot = face->glyph;
        if (font.italic) FT_GlyphSlot_Oblique(slot);
        if (font.bold) FT_GlyphSlot_Embolden(slot);
        // Read after emboldening, which widens the advance; adding 32 rounds 26.6 to the nearest
        // pixel, so 650 becomes 10.
        image.advance = static_cast<int32_t>((slot->advance.x + 32) >> 6);
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) == 0 &&
            slot->bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
          const FT_Bitmap& bm = slot->bitmap;
          image.width = static_cast<int32_t>(bm.width);
          image.height = static_cast<int32_t>(bm.rows);
          image.pitch = (image.width + 7) / 8;
          image.left = slot->bitmap_left;
          // bitmap_top counts upwards from the baseline: ascent 18 and bitmap_top 15 put the image
          // 3 rows below the cell top.
          image.top = font.ascent - slot->bitmap_top;
          image.bits.assign(static_cast<size_t>(image.pitch) * image.height, 0);
          int32_t srcPitch = bm.pitch < 0 ? -bm.pitch : bm.pitch;
          for (int32_t y = 0; y < image.height; ++y) {
            // A negative pitch is read as rows stored bottom up. Only image.pitch bytes are
            // copied, leaving out any row padding.
            const uint8_t* row = bm.pitch < 0 ? bm.buffer + (image.height - 1 - y) * srcPitch
                                              : bm.buffer + y * srcPitch;
            std::memcpy(&image.bits[static_cast<size_t>(y) * image.pitch], row, image.pitch);
          }
        }
      }
      FT_Set_Transform(face, nullptr, nullptr);
    }
    // A glyph that failed to load is cached too, empty and with advance 0, so it is not tried
    // again while the cache holds it.
    return &font.glyphs.emplace(code, std::move(image)).first->second;
  }
};

CFreeTypeRasterizer::CFreeTypeRasterizer() : m_impl(std::make_unique<Impl>()) {}
CFreeTypeRasterizer::~CFreeTypeRasterizer() = default;

const GlyphImage* CFreeTypeRasterizer::RenderGlyph(const FontRequest& req, const char* text,
                                                   int32_t byteCount) {
  if (!text || byteCount <= 0) return nullptr;
  std::lock_guard<std::mutex> guard(m_impl->lock);
  Impl::SizedFont* font = m_impl->GetFont(req);
  if (!font) return nullptr;
  return m_impl->Render(*font, m_impl->CodePoint(text, byteCount));
}

bool CFreeTypeRasterizer::MeasureText(const FontRequest& req, const char* text, int32_t byteCount,
                                      int32_t& cx, int32_t& cy) {
  std::lock_guard<std::mutex> guard(m_impl->lock);
  Impl::SizedFont* font = m_impl->GetFont(req);
  if (!font) return false;
  cx = 0;
  cy = req.height;
  for (int32_t i = 0; i < byteCount;) {
    auto b = static_cast<uint8_t>(text[i]);
    bool lead = IsShiftJisLeadByte(b);
    // A lead byte with nothing after it is measured as one byte; 82 A0 41 gives steps of 2 and 1.
    int32_t n = lead && i + 1 < byteCount ? 2 : 1;
    cx += m_impl->Render(*font, m_impl->CodePoint(text + i, n))->advance;
    i += n;
  }
  return true;
}
