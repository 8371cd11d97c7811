// The one picture type of the engine: decoded images, display layers, work buffers and text
// canvases. Top-down 8-bit paletted or 32-bit B, G, R, x pixels, an optional alpha plane of one
// byte per pixel, and the parts table a PXQ picture carries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "graphics/SurfaceTypes.h"
#include "platform/Font.h"

class CSurfaceDC;

class CDibSurface {
 public:
  static constexpr int32_t kMaxSide = 16384;   // largest width or height a surface can have
  static constexpr uint32_t kMaxParts = 512;
  static constexpr size_t kNameSize = 260;

  CDibSurface();
  virtual ~CDibSurface();
  CDibSurface(const CDibSurface&) = delete;
  CDibSurface& operator=(const CDibSurface&) = delete;

  // Creation, once per surface; the pixels start zeroed. Sides must be 1..kMaxSide. The palette
  // is 256 entries of 4 bytes B, G, R, unused. False when the sides are out of range or memory
  // cannot be had.
  bool Create8Bit(int32_t width, int32_t height, const uint8_t* palette);
  bool Create32Bit(int32_t width, int32_t height);

  // Replaces the alpha plane by width x height bytes (0 transparent, 255 opaque), zeroed when
  // asked, otherwise left for the caller to fill. False unless the surface is created and the
  // sides are its own.
  bool AllocAlpha(int32_t width, int32_t height, bool zeroed);

  uint8_t GetDepth() const { return m_depth; }
  int32_t GetWidth() const { return m_width; }
  int32_t GetHeight() const { return m_height; }
  int32_t GetStride() const { return m_stride; }  // bytes per row; 8-bit rows pad to 4 bytes
  uint8_t* GetBits() { return m_bits.get(); }
  const uint8_t* GetBits() const { return m_bits.get(); }
  uint8_t* GetAlpha() { return m_alpha.get(); }
  const uint8_t* GetAlpha() const { return m_alpha.get(); }
  bool HasAlpha() const { return m_alpha != nullptr; }
  const uint8_t* GetPalette() const { return m_palette; }  // 1024 bytes; 8-bit surfaces
  uint8_t* GetRow(int32_t y) { return m_bits.get() + static_cast<size_t>(y) * m_stride; }
  const uint8_t* GetRow(int32_t y) const { return m_bits.get() + static_cast<size_t>(y) * m_stride; }

  // Fills of 32-bit surfaces; other surfaces are left alone.
  // Every pixel a<<24 | r<<16 | g<<8 | b, and the alpha plane (if any) a.
  void Fill(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
  // The clipped rectangle in the colour (0x00BBGGRR); the alpha plane is untouched.
  void FillRect(const SurfaceRect& rect, uint32_t colorRef);
  void FillRectRgb(const SurfaceRect& rect, uint8_t r, uint8_t g, uint8_t b);
  // XORs the clipped rectangle with the colour; twice restores it. Alpha plane untouched.
  void InvertRect(const SurfaceRect& rect, uint8_t r, uint8_t g, uint8_t b);

  // Clips a copy of srcRect of source to destPoint on this surface. Afterwards srcRect is the
  // part really copied and destPoint its destination. False (and a 0-sized srcRect) when
  // nothing is left.
  bool ClipBlit(SurfacePoint& destPoint, const CDibSurface& source, SurfaceRect& srcRect) const;

  // 1:1 copy, clipping the caller's point and rectangle in place; alpha planes untouched. The
  // source may be this surface, overlapping. outRect (if given) receives the touched area.
  void Blit(SurfacePoint& destPoint, const CDibSurface& source, SurfaceRect& srcRect,
            SurfaceRect* outRect);
  // The same for callers that keep their point and rectangle.
  void Blit(SurfacePoint destPoint, const CDibSurface& source, SurfaceRect srcRect) {
    Blit(destPoint, source, srcRect, nullptr);
  }
  // Blends through the source's alpha plane (a plain copy when it has none); when both sides
  // have alpha planes the destination's becomes the OR of both. The caller's point is clipped
  // in place, its rectangle is not.
  void BlitAlpha(SurfacePoint& destPoint, const CDibSurface& source, const SurfaceRect& srcRect,
                 SurfaceRect* outRect);
  // Blit, then the source's alpha bytes replace the destination's where both have planes.
  void BlitWithAlphaPlane(SurfacePoint& destPoint, const CDibSurface& source, SurfaceRect& srcRect);
  // Blends {sx, sy, sx + w, sy + h} of source onto (dx, dy) through the source's alpha plane,
  // clipped. Both surfaces 32-bit and the source with an alpha plane, else nothing happens.
  void AlphaBlendFrom(int32_t dx, int32_t dy, int32_t w, int32_t h, const CDibSurface& source,
                      int32_t sx, int32_t sy);
  // Scales any rectangle of source into any rectangle of this surface, averaging the source
  // pixels each destination pixel covers; reversed rectangles mirror. No alpha work.
  void StretchFrom(const CDibSurface& source, const SurfaceRect& srcRect, const SurfaceRect& destRect);
  // Copies srcRect (normalised in place) to destPoint on the drawing context's surface.
  void BltToDC(CSurfaceDC* dc, SurfaceRect& srcRect, SurfacePoint destPoint) const;

  // Anti-aliased text written with its alpha into pixels and alpha plane; with shadow non-zero
  // each ink pixel also puts a half-transparent shadow pixel two right and two down. Needs a
  // 32-bit surface with an alpha plane; returns the total advance (0 when nothing is drawn).
  int32_t DrawSmoothText(int32_t x, int32_t y, uint32_t colorRef, uint32_t shadowColorRef,
                         const CFont* font, int32_t fontSize, const char* text, int32_t shadow);
  // Text over a transparent background, each character in turn, supersampled when smooth is
  // non-zero; the pen moves by each character's advance plus spacing. Returns the total.
  int32_t DrawTextSpaced(int32_t x, int32_t y, uint32_t colorRef, const CFont* font, int32_t fontSize,
                         const char* text, int32_t smooth, int32_t spacing);
  int32_t DrawText(int32_t x, int32_t y, uint32_t colorRef, const CFont* font, int32_t fontSize,
                   const char* text, int32_t smooth) {
    return DrawTextSpaced(x, y, colorRef, font, fontSize, text, smooth, 0);
  }
  int32_t DrawTextSpacedRgb(int32_t x, int32_t y, uint8_t r, uint8_t g, uint8_t b, const CFont* font,
                            int32_t fontSize, const char* text, int32_t smooth, int32_t spacing) {
    return DrawTextSpaced(x, y, MakeColorRef(r, g, b), font, fontSize, text, smooth, spacing);
  }
  int32_t DrawTextRgb(int32_t x, int32_t y, uint8_t r, uint8_t g, uint8_t b, const CFont* font,
                      int32_t fontSize, const char* text, int32_t smooth) {
    return DrawTextSpaced(x, y, MakeColorRef(r, g, b), font, fontSize, text, smooth, 0);
  }

  // Parts table, filled by the PXQ decoder; m_partCount valid entries.
  uint32_t m_partCount = 0;
  ImagePartEntry m_parts[kMaxParts] = {};
  // Name of the picture held; empty after construction, kept by the layer replay cache.
  char m_name[kNameSize] = {};

 private:
  bool CreateBits(int32_t width, int32_t height, uint8_t depth, int32_t stride);
  SurfaceRect Bounds() const { return {0, 0, m_width, m_height}; }
  bool ClipToSelf(const SurfaceRect& rect, SurfaceRect& clipped) const;
  void CopyPixels(const CDibSurface& source, SurfacePoint dest, const SurfaceRect& src);
  bool MakeTextCanvas();

  uint8_t m_depth = 0;  // 0 none yet, 8 or 32
  int32_t m_width = 0;
  int32_t m_height = 0;
  int32_t m_stride = 0;
  struct FreeDeleter {
    void operator()(uint8_t* p) const;
  };
  std::unique_ptr<uint8_t, FreeDeleter> m_bits;
  std::unique_ptr<uint8_t, FreeDeleter> m_alpha;
  uint8_t m_palette[1024] = {};

  // Canvas and double-size font of DrawSmoothText, made on its first call.
  std::unique_ptr<uint8_t, FreeDeleter> m_textBits;
  int32_t m_textStride = 0;
  int32_t m_textRows = 0;
  int32_t m_textWidth = 0;  // canvas pixels per row
  std::unique_ptr<CFont> m_textFont;
  FontRequest m_textFontSource;  // description of the font the cached one was made from
};
