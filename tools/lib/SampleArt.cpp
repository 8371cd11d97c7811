/*
 * Draws shapes and text into pictures held as B, G, R, A bytes and encodes the result. The shapes
 * write through Put and Blend, which drop points outside the picture, so a shape may hang over an
 * edge. Text goes through WalkLabel, which hands each glyph and its pen position to a callback;
 * measuring runs the same walk with an empty callback, so the measured and drawn widths agree.
 */
#include "tools/lib/SampleArt.h"

#include <algorithm>
#include <cmath>

#include "graphics/TextSettings.h"
#include "platform/Font.h"
#include "platform/ShiftJis.h"
#include "tools/lib/PngWriter.h"
#include "tools/lib/PxqWriter.h"

// `den` must not be 0. The division drops the fraction, so results lean towards a: a third of the
// way from 10 to 20 is 13, and from 20 to 10 it is 17.
Rgb Mix(Rgb a, Rgb b, int num, int den) {
  return Rgb{a.r + (b.r - a.r) * num / den, a.g + (b.g - a.g) * num / den,
             a.b + (b.b - a.b) * num / den};
}

SamplePicture MakePicture(const char* name, int32_t w, int32_t h) {
  SamplePicture p;
  p.name = name;
  p.width = w;
  p.height = h;
  p.bgra.assign(size_t(w) * h * 4, 255);
  return p;
}

// Replaces the pixel, alpha included, without blending. Colour parts outside 0..255 are clamped
// here, so callers may pass computed colours.
void Put(SamplePicture& p, int32_t x, int32_t y, Rgb c, uint8_t alpha) {
  if (x < 0 || y < 0 || x >= p.width || y >= p.height) return;
  uint8_t* px = &p.bgra[(size_t(y) * p.width + x) * 4];
  px[0] = uint8_t(std::clamp(c.b, 0, 255));
  px[1] = uint8_t(std::clamp(c.g, 0, 255));
  px[2] = uint8_t(std::clamp(c.r, 0, 255));
  px[3] = alpha;
}

void Blend(SamplePicture& p, int32_t x, int32_t y, Rgb c, int alpha) {
  if (x < 0 || y < 0 || x >= p.width || y >= p.height || alpha <= 0) return;
  alpha = std::min(alpha, 255);
  uint8_t* px = &p.bgra[(size_t(y) * p.width + x) * 4];
  const int src[3] = {c.b, c.g, c.r};
  // A byte of 100 blended towards 200 at alpha 128 becomes 100 + 100 * 128 / 255 = 150; alpha 255
  // gives exactly the new colour.
  for (int i = 0; i < 3; ++i)
    px[i] = uint8_t(std::clamp(px[i] + (src[i] - px[i]) * alpha / 255, 0, 255));
}

// The loops are cut to the picture beforehand, so a large overhang costs no time, and a zero or
// negative size draws nothing.
void FillRect(SamplePicture& p, int32_t x0, int32_t y0, int32_t w, int32_t h, Rgb c, uint8_t alpha) {
  for (int32_t y = std::max(0, y0); y < std::min(p.height, y0 + h); ++y)
    for (int32_t x = std::max(0, x0); x < std::min(p.width, x0 + w); ++x) Put(p, x, y, c, alpha);
}

void FrameRect(SamplePicture& p, const SurfaceRect& r, Rgb fill, Rgb edge, int32_t border,
               uint8_t alpha) {
  // The edge colour fills the whole rectangle first and the inner fill then covers all but the
  // border, so the order matters. A border of half the width or more leaves no inner area, only
  // edge colour.
  FillRect(p, r.left, r.top, r.Width(), r.Height(), edge, alpha);
  FillRect(p, r.left + border, r.top + border, r.Width() - 2 * border, r.Height() - 2 * border,
           fill, alpha);
}

// Both ends of the loops count, so the disc is 2 * radius + 1 pixels across and radius 0 paints
// one pixel.
void FillDisc(SamplePicture& p, int32_t cx, int32_t cy, int32_t radius, Rgb c) {
  for (int32_t y = cy - radius; y <= cy + radius; ++y)
    for (int32_t x = cx - radius; x <= cx + radius; ++x) {
      int32_t dx = x - cx, dy = y - cy;
      if (dx * dx + dy * dy <= radius * radius) Put(p, x, y, c);
    }
}

void Glow(SamplePicture& p, int32_t cx, int32_t cy, int32_t radius, Rgb c, int strength) {
  for (int32_t y = cy - radius; y <= cy + radius; ++y)
    for (int32_t x = cx - radius; x <= cx + radius; ++x) {
      double d = std::sqrt(double((x - cx) * (x - cx) + (y - cy) * (y - cy))) / radius;
      // The strength falls with the square of the remaining distance: at half the radius, a
      // strength of 200 blends at 200 * 0.5 * 0.5 = 50.
      if (d < 1.0) Blend(p, x, y, c, int(strength * (1.0 - d) * (1.0 - d)));
    }
}

void VerticalGradient(SamplePicture& p, int32_t y0, int32_t y1, Rgb a, Rgb b) {
  for (int32_t y = std::max(0, y0); y < std::min(p.height, y1); ++y) {
    // The step is counted from the given y0 even when that lies above the picture, so clipping
    // does not shift the colours. Colour b itself is not reached: over rows 0 to 9 the last row is
    // 9/10 of the way.
    Rgb c = Mix(a, b, y - y0, std::max(1, y1 - y0));
    for (int32_t x = 0; x < p.width; ++x) Put(p, x, y, c);
  }
}

void CopyRect(SamplePicture& dst, int32_t x, int32_t y, const SamplePicture& src,
              const SurfaceRect& from) {
  for (int32_t row = 0; row < from.Height(); ++row)
    for (int32_t col = 0; col < from.Width(); ++col) {
      int32_t sx = from.left + col, sy = from.top + row, dx = x + col, dy = y + row;
      // Pixels outside either picture are skipped one by one, so the rest still land at their
      // proper place.
      if (sx < 0 || sy < 0 || sx >= src.width || sy >= src.height) continue;
      if (dx < 0 || dy < 0 || dx >= dst.width || dy >= dst.height) continue;
      const uint8_t* s = &src.bgra[(size_t(sy) * src.width + sx) * 4];
      std::copy(s, s + 4, &dst.bgra[(size_t(dy) * dst.width + dx) * 4]);
    }
}

namespace {

FontRequest LabelFont(int32_t height, bool bold) {
  FontRequest font;
  uint32_t charset = 0;
  GetTextSettings().GetFontFace(font.face, charset);
  font.charset = charset;
  font.height = height;
  font.weight = bold ? 700 : 400;
  return font;
}

// Bytes 0xA0 to 0xDF are left out because Shift-JIS uses that range for single-byte characters
// such as half-width katakana.
bool IsLeadByte(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Walks the Shift-JIS characters of the label: each glyph with its pen position.
template <typename F>
int32_t WalkLabel(const std::string& utf8, int32_t height, bool bold, F&& each) {
  std::string sjis = Utf8ToSjis(utf8);
  FontRequest font = LabelFont(height, bold);
  CGlyphRasterizer* glyphs = GetGlyphRasterizer();
  int32_t pen = 0;
  for (size_t i = 0; i < sjis.size();) {
    // A lead byte at the very end counts as a single byte, so the walk does not read a pair past
    // the string.
    int32_t bytes = IsLeadByte(uint8_t(sjis[i])) && i + 1 < sjis.size() ? 2 : 1;
    const GlyphImage* g = glyphs ? glyphs->RenderGlyph(font, &sjis[i], bytes) : nullptr;
    // A character without a glyph adds no width; without a rasterizer the whole label measures 0
    // and draws nothing.
    if (g) {
      each(*g, pen);
      pen += g->advance;
    }
    i += size_t(bytes);
  }
  return pen;
}

}  // namespace

int32_t LabelWidth(const std::string& utf8, int32_t height, bool bold) {
  return WalkLabel(utf8, height, bold, [](const GlyphImage&, int32_t) {});
}

int32_t DrawLabel(SamplePicture& p, int32_t x, int32_t y, const std::string& utf8, int32_t height,
                  Rgb colour, bool bold, bool shadow) {
  auto draw = [&](int32_t offset, Rgb c) {
    return WalkLabel(utf8, height, bold, [&](const GlyphImage& g, int32_t pen) {
      for (int32_t gy = 0; gy < g.height; ++gy)
        for (int32_t gx = 0; gx < g.width; ++gx)
          if (g.Bit(gx, gy)) {
            int32_t px = x + pen + g.left + gx + offset, py = y + g.top + gy + offset;
            // Put checks the bounds too, but the alpha is read from the picture before that call.
            if (px < 0 || py < 0 || px >= p.width || py >= p.height) continue;
            uint8_t alpha = p.bgra[(size_t(py) * p.width + px) * 4 + 3];
            // On a see-through picture the text raises alpha to at least 230, so it stays readable
            // over a clear area; an alpha already higher is kept.
            Put(p, px, py, c, p.withAlpha ? std::max<uint8_t>(alpha, 230) : 255);
          }
    });
  };
  // The shadow goes first so that the letters cover it where the two overlap.
  if (shadow) draw(1, Rgb{10, 10, 20});
  return draw(0, colour);
}

void DrawLabelCentred(SamplePicture& p, const SurfaceRect& r, const std::string& utf8,
                      int32_t height, Rgb colour, bool bold) {
  int32_t w = LabelWidth(utf8, height, bold);
  // A label 100 wide in a rectangle 260 wide starts 80 from its left edge; one that is too wide
  // spills over both sides.
  DrawLabel(p, r.left + (r.Width() - w) / 2, r.top + (r.Height() - height) / 2, utf8, height,
            colour, bold);
}

std::vector<uint8_t> OpaqueBgrx(const SamplePicture& p) {
  std::vector<uint8_t> out = p.bgra;
  for (size_t i = 3; i < out.size(); i += 4) out[i] = 0;
  return out;
}

std::vector<uint8_t> EncodeSamplePicture(const SamplePicture& p) {
  std::vector<uint8_t> png;
  if (!WritePng(p.width, p.height, p.bgra.data(), p.withAlpha ? PngKind::kRgba : PngKind::kRgb,
                false, png))
    return {};
  PxqWriteOptions options;
  options.withParts = p.withParts;
  options.parts = p.parts;
  return WritePxq(png, options);
}
