/*
 * Holds a picture of 8-bit palette indices or 32-bit pixels, with an optional separate alpha
 * plane, and copies, blends, stretches and writes text on it. A surface is created once; a depth
 * of 0 means it has no pixels yet. The copying methods first pass through ClipBlit, which rewrites
 * the point and rectangle to the visible part, and the row loops then index without further
 * checks. Where source and destination may be the same surface, row order or a temporary copy
 * keeps written pixels from being read as source. Smooth text is first drawn as single bits at
 * twice the size, then reduced to coverage.
 */
#include "graphics/DibSurface.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "graphics/SurfaceDC.h"
#include "graphics/SurfaceKernels.h"
#include "graphics/SurfaceText.h"
#include "graphics/TextSettings.h"
#include "app/ByteFunctions.h"

namespace {

// Values outside the 32-bit range stop at its ends instead of wrapping to the other sign.
int32_t Saturate(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// 64-bit edges, so that sums and differences of arbitrary 32-bit coordinates cannot overflow.
// Right and bottom are exclusive.
struct Rect64 {
  int64_t left, top, right, bottom;
  bool Empty() const { return right <= left || bottom <= top; }
};

// Intersection as the window system computes it: an empty result is all zeros.
Rect64 Intersect(const Rect64& a, const Rect64& b) {
  Rect64 r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
  // ClipBlit relies on the zeros: an empty rectangle has width 0, which holds its final size at 0
  // or below.
  if (a.Empty() || b.Empty() || r.Empty()) return {0, 0, 0, 0};
  return r;
}

// A temporary row for operations whose source is the destination itself.
class CRowBuffer {
 public:
  // Asking for at least one byte means a null Get() can only be a failed allocation, even when a
  // caller needs no row and passes 0.
  explicit CRowBuffer(size_t bytes) : m_data(static_cast<uint8_t*>(std::malloc(bytes ? bytes : 1))) {}
  ~CRowBuffer() { std::free(m_data); }
  // A copy would free the same memory twice.
  CRowBuffer(const CRowBuffer&) = delete;
  CRowBuffer& operator=(const CRowBuffer&) = delete;
  uint8_t* Get() const { return m_data; }

 private:
  uint8_t* m_data;
};

// Index of the palette colour nearest to B, G, R.
uint8_t NearestIndex(const uint8_t* palette, uint8_t b, uint8_t g, uint8_t r) {
  // Scans by squared distance, at most 3 * 255 * 255 = 195075. The strict comparison below lets
  // the lowest index win a tie, and an exact match ends the scan.
  int best = 0;
  int bestDistance = INT32_MAX;
  for (int i = 0; i < 256; ++i) {
    int db = palette[i * 4] - b, dg = palette[i * 4 + 1] - g, dr = palette[i * 4 + 2] - r;
    int d = db * db + dg * dg + dr * dr;
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
      if (d == 0) break;
    }
  }
  return static_cast<uint8_t>(best);
}

}  // namespace

// The buffers come from malloc and calloc, so they must go back through free rather than delete.
void CDibSurface::FreeDeleter::operator()(uint8_t* p) const { std::free(p); }

CDibSurface::CDibSurface() = default;

CDibSurface::~CDibSurface() {
  // Released in the order font, canvas, alpha plane, pixels.
  m_textFont.reset();
  m_textBits.reset();
  m_alpha.reset();
  m_bits.reset();
}

// Refuses a second creation, which keeps the size fixed for the surface's life; the alpha plane
// and text canvas depend on that. The fields are set only after the allocation succeeds, so a
// failure leaves the surface uncreated.
bool CDibSurface::CreateBits(int32_t width, int32_t height, uint8_t depth, int32_t stride) {
  if (m_depth != 0) return false;
  // calloc: large layers get zero pages from the system without being touched.
  auto* bits = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(stride) * height, 1));
  if (!bits) return false;
  m_bits.reset(bits);
  m_width = width;
  m_height = height;
  m_stride = stride;
  m_depth = depth;
  return true;
}

bool CDibSurface::Create8Bit(int32_t width, int32_t height, const uint8_t* palette) {
  if (width < 1 || width > kMaxSide || height < 1 || height > kMaxSide) return false;
  // Rows are padded to a multiple of four bytes: width 5 gives (5 + 3) / 4 * 4 = 8.
  if (!CreateBits(width, height, 8, (width + 3) / 4 * 4)) return false;
  // A null palette leaves m_palette as it was. Otherwise three bytes per entry are copied and the
  // fourth is set to 0.
  if (palette) {
    for (int i = 0; i < 256; ++i) {
      std::memcpy(m_palette + i * 4, palette + i * 4, 3);
      m_palette[i * 4 + 3] = 0;
    }
  }
  return true;
}

bool CDibSurface::Create32Bit(int32_t width, int32_t height) {
  if (width < 1 || width > kMaxSide || height < 1 || height > kMaxSide) return false;
  return CreateBits(width, height, 32, width * 4);
}

// The old plane is dropped first, so a false return always leaves the surface without one. With
// zeroed false the contents are undefined until something writes them.
bool CDibSurface::AllocAlpha(int32_t width, int32_t height, bool zeroed) {
  m_alpha.reset();
  // The plane is indexed with the surface's own width, so it must have the surface's size;
  // before creation there is no size to hold it to.
  if (m_depth == 0 || width != m_width || height != m_height) return false;
  size_t bytes = static_cast<size_t>(width) * height;
  auto* plane = static_cast<uint8_t*>(zeroed ? std::calloc(bytes, 1) : std::malloc(bytes));
  if (!plane) return false;
  m_alpha.reset(plane);
  return true;
}

// Works on 32-bit surfaces only. The value is laid out as 0xAARRGGBB, which is B, G, R, A in
// memory, and the alpha plane, if there is one, is set to a as well.
void CDibSurface::Fill(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  if (m_depth != 32) return;
  uint32_t value = uint32_t{a} << 24 | uint32_t{r} << 16 | uint32_t{g} << 8 | b;
  for (int32_t y = 0; y < m_height; ++y) FillRow32(GetRow(y), value, m_width);
  if (m_alpha) std::memset(m_alpha.get(), a, static_cast<size_t>(m_width) * m_height);
}

// Reuses ClipBlit with the surface as its own source, so the point has to be the rectangle's top
// left corner. ClipBlit swaps reversed edges; with left 30 and right 10 the point must be 10, or
// the area would count as moved by 20.
bool CDibSurface::ClipToSelf(const SurfaceRect& rect, SurfaceRect& clipped) const {
  SurfacePoint point{rect.left, rect.top};
  clipped = rect;
  if (clipped.left > clipped.right) point.x = clipped.right;
  if (clipped.top > clipped.bottom) point.y = clipped.bottom;
  return ClipBlit(point, *this, clipped);
}

// Unlike Fill, this leaves the alpha plane alone. Reversed rectangles are accepted, and one wholly
// outside draws nothing.
void CDibSurface::FillRect(const SurfaceRect& rect, uint32_t colorRef) {
  SurfaceRect r;
  if (m_depth != 32 || !ClipToSelf(rect, r)) return;
  uint32_t value = ColorRefToPixel(colorRef);
  for (int32_t y = r.top; y < r.bottom; ++y) FillRow32(GetRow(y) + r.left * 4, value, r.Width());
}

void CDibSurface::FillRectRgb(const SurfaceRect& rect, uint8_t r, uint8_t g, uint8_t b) {
  FillRect(rect, MakeColorRef(r, g, b));
}

// The value's top byte is 0, so the XOR has nothing to flip in a pixel's fourth byte. The same
// call made twice restores the picture.
void CDibSurface::InvertRect(const SurfaceRect& rect, uint8_t r, uint8_t g, uint8_t b) {
  SurfaceRect c;
  if (m_depth != 32 || !ClipToSelf(rect, c)) return;
  uint32_t value = uint32_t{r} << 16 | uint32_t{g} << 8 | b;
  for (int32_t y = c.top; y < c.bottom; ++y) XorRow32(GetRow(y) + c.left * 4, value, c.Width());
}

// Clips to the source, then to this surface, and writes both results back. Source 100 x 100,
// destination 200 x 100, rectangle (-10, 0, 50, 20) to point (5, 90): the source cut moves the
// point to (15, 90), the bottom edge leaves 10 rows, and the rectangle becomes (0, 0, 50, 10).
// Returns false when nothing remains.
bool CDibSurface::ClipBlit(SurfacePoint& destPoint, const CDibSurface& source,
                           SurfaceRect& srcRect) const {
  Rect64 rect{srcRect.left, srcRect.top, srcRect.right, srcRect.bottom};
  if (rect.left > rect.right) std::swap(rect.left, rect.right);
  if (rect.top > rect.bottom) std::swap(rect.top, rect.bottom);
  Rect64 r1 = Intersect({0, 0, source.m_width, source.m_height}, rect);
  // What is cut from the source's left or top moves the destination by the same amount.
  int64_t px = int64_t{destPoint.x} + (r1.left - rect.left);
  int64_t py = int64_t{destPoint.y} + (r1.top - rect.top);
  Rect64 r2 = Intersect({0, 0, m_width, m_height},
                        {px, py, px + (r1.right - r1.left), py + (r1.bottom - r1.top)});
  // What the destination cuts off at its left or top is skipped in the source too.
  int64_t sx = r1.left + (r2.left - px);
  int64_t sy = r1.top + (r2.top - py);
  int64_t width = std::min(r1.right - sx, r2.right - r2.left);
  int64_t height = std::min(r1.bottom - sy, r2.bottom - r2.top);
  bool empty = width <= 0 || height <= 0;
  if (empty) width = height = 0;
  // A visible result lies inside both surfaces and always fits. Only an empty one can have a
  // source start beyond 32 bits.
  destPoint = {Saturate(r2.left), Saturate(r2.top)};
  srcRect = {Saturate(sx), Saturate(sy), Saturate(sx + width), Saturate(sy + height)};
  return !empty;
}

// Expects an area already clipped to both surfaces. Equal depths are copied as bytes, an 8-bit
// source goes through its own palette, and a 32-bit source is matched to this surface's palette
// pixel by pixel.
void CDibSurface::CopyPixels(const CDibSurface& source, SurfacePoint dest, const SurfaceRect& src) {
  int32_t w = src.Width(), h = src.Height();
  if (w <= 0 || h <= 0) return;
  // Bottom-up when the area moves down inside one surface, so no row is read after being written.
  bool upward = &source == this && dest.y > src.top;
  for (int32_t j = 0; j < h; ++j) {
    int32_t row = upward ? h - 1 - j : j;
    const uint8_t* s = source.GetRow(src.top + row);
    uint8_t* d = GetRow(dest.y + row);
    if (source.m_depth == m_depth) {
      int32_t bpp = m_depth / 8;
      // memmove, because an area shifted sideways within one surface overlaps inside the row.
      std::memmove(d + dest.x * bpp, s + src.left * bpp, static_cast<size_t>(w) * bpp);
    } else if (source.m_depth == 8 && m_depth == 32) {
      for (int32_t i = 0; i < w; ++i) {
        const uint8_t* c = source.m_palette + s[src.left + i] * 4;
        uint8_t* p = d + (dest.x + i) * 4;
        p[0] = c[0];
        p[1] = c[1];
        p[2] = c[2];
        p[3] = 0;
      }
    } else if (source.m_depth == 32 && m_depth == 8) {
      for (int32_t i = 0; i < w; ++i) {
        const uint8_t* p = s + (src.left + i) * 4;
        d[dest.x + i] = NearestIndex(m_palette, p[0], p[1], p[2]);
      }
    }
  }
}

// The point and rectangle are left clipped for the caller, which BlitWithAlphaPlane relies on.
// outRect is filled even when nothing is drawn and is then empty.
void CDibSurface::Blit(SurfacePoint& destPoint, const CDibSurface& source, SurfaceRect& srcRect,
                       SurfaceRect* outRect) {
  bool any = ClipBlit(destPoint, source, srcRect);
  if (any) CopyPixels(source, destPoint, srcRect);
  if (outRect)
    *outRect = {destPoint.x, destPoint.y, destPoint.x + srcRect.Width(),
                destPoint.y + srcRect.Height()};
}

// Blends the colours if the source has an alpha plane, else copies them, and then merges the
// source's plane into this one. The caller's rectangle stays as it was; only the point is changed.
void CDibSurface::BlitAlpha(SurfacePoint& destPoint, const CDibSurface& source,
                            const SurfaceRect& srcRect, SurfaceRect* outRect) {
  SurfaceRect r = srcRect;
  bool any = ClipBlit(destPoint, source, r);
  if (outRect)
    *outRect = {destPoint.x, destPoint.y, destPoint.x + r.Width(), destPoint.y + r.Height()};
  if (!any) return;
  if (source.m_alpha)
    AlphaBlendFrom(destPoint.x, destPoint.y, r.Width(), r.Height(), source, r.left, r.top);
  else
    CopyPixels(source, destPoint, r);
  // The planes are merged after the colours, because a blend within one surface must still read
  // the alphas as they were.
  if (!m_alpha || !source.m_alpha) return;
  int32_t w = r.Width(), h = r.Height();
  bool self = &source == this;
  bool upward = self && destPoint.y > r.top;
  CRowBuffer temp(self ? static_cast<size_t>(w) : 0);
  if (!temp.Get()) return;
  for (int32_t j = 0; j < h; ++j) {
    int32_t row = upward ? h - 1 - j : j;
    const uint8_t* s = source.m_alpha.get() + static_cast<size_t>(r.top + row) * source.m_width + r.left;
    uint8_t* d = m_alpha.get() + static_cast<size_t>(destPoint.y + row) * m_width + destPoint.x;
    // Within one surface the two stretches of a row may overlap, so the source bytes are set aside
    // before the merge writes over them.
    if (self) {
      std::memcpy(temp.Get(), s, w);
      s = temp.Get();
    }
    OrBytes(d, s, w);
  }
}

// Replaces the destination's alphas with the source's, where BlitAlpha merges them.
void CDibSurface::BlitWithAlphaPlane(SurfacePoint& destPoint, const CDibSurface& source,
                                     SurfaceRect& srcRect) {
  Blit(destPoint, source, srcRect, nullptr);
  // Blit has already clipped srcRect, so it is empty here if nothing was visible, and otherwise
  // indexes both planes directly.
  if (srcRect.IsEmpty() || !m_alpha || !source.m_alpha) return;
  int32_t w = srcRect.Width(), h = srcRect.Height();
  bool upward = &source == this && destPoint.y > srcRect.top;
  for (int32_t j = 0; j < h; ++j) {
    int32_t row = upward ? h - 1 - j : j;
    std::memmove(m_alpha.get() + static_cast<size_t>(destPoint.y + row) * m_width + destPoint.x,
                 source.m_alpha.get() + static_cast<size_t>(srcRect.top + row) * source.m_width +
                     srcRect.left,
                 w);
  }
}

// Clips for itself, so it takes any coordinates; the area BlitAlpha passes is already clipped and
// comes through unchanged. Does nothing unless both surfaces are 32-bit and the source has an
// alpha plane.
void CDibSurface::AlphaBlendFrom(int32_t dx, int32_t dy, int32_t w, int32_t h,
                                 const CDibSurface& source, int32_t sx, int32_t sy) {
  if (m_depth != 32 || source.m_depth != 32 || !source.m_alpha) return;
  SurfacePoint point{dx, dy};
  SurfaceRect r{sx, sy, Saturate(int64_t{sx} + w), Saturate(int64_t{sy} + h)};
  // Non-positive sizes must be rejected before clipping, since ClipBlit would swap the reversed
  // edges and turn them into a real area.
  if (w <= 0 || h <= 0 || !ClipBlit(point, source, r)) return;
  int32_t width = r.Width();
  bool self = &source == this;
  bool upward = self && point.y > r.top;
  CRowBuffer temp(self ? static_cast<size_t>(width) * 4 : 0);
  if (!temp.Get()) return;
  for (int32_t j = 0; j < r.Height(); ++j) {
    int32_t row = upward ? r.Height() - 1 - j : j;
    const uint8_t* s = source.GetRow(r.top + row) + r.left * 4;
    const uint8_t* a = source.m_alpha.get() + static_cast<size_t>(r.top + row) * source.m_width + r.left;
    // Only the colours need a copy, as the alpha plane is read but not written here.
    if (self) {
      std::memcpy(temp.Get(), s, static_cast<size_t>(width) * 4);
      s = temp.Get();
    }
    BlendRowAlpha(GetRow(point.y + row) + point.x * 4, s, a, width);
  }
}

// Scales by averaging the source pixels that fall on each destination pixel, or by picking one
// index when both surfaces are 8-bit. A 32-bit source cannot be stretched into an 8-bit surface.
// The alpha plane is not touched.
void CDibSurface::StretchFrom(const CDibSurface& source, const SurfaceRect& srcRect,
                              const SurfaceRect& destRect) {
  bool toColour = m_depth == 32 && (source.m_depth == 32 || source.m_depth == 8);
  bool toIndex = m_depth == 8 && source.m_depth == 8;
  if (!toColour && !toIndex) return;
  int64_t sw = int64_t{srcRect.right} - srcRect.left, sh = int64_t{srcRect.bottom} - srcRect.top;
  int64_t dw = int64_t{destRect.right} - destRect.left, dh = int64_t{destRect.bottom} - destRect.top;
  if (sw == 0 || sh == 0 || dw == 0 || dh == 0) return;
  // A negative size means reversed edges. Reversal on one side only mirrors the picture; on both
  // sides it cancels out.
  bool mirrorX = (sw < 0) != (dw < 0), mirrorY = (sh < 0) != (dh < 0);
  int64_t sL = std::min(srcRect.left, srcRect.right), sT = std::min(srcRect.top, srcRect.bottom);
  int64_t dL = std::min(destRect.left, destRect.right), dT = std::min(destRect.top, destRect.bottom);
  sw = sw < 0 ? -sw : sw;
  sh = sh < 0 ? -sh : sh;
  dw = dw < 0 ? -dw : dw;
  dh = dh < 0 ? -dh : dh;
  // Only columns and rows on this surface are computed, but their spans still follow the full
  // rectangle, so clipping does not shift the picture.
  int64_t x0 = std::max<int64_t>(dL, 0), x1 = std::min<int64_t>(dL + dw, m_width);
  int64_t y0 = std::max<int64_t>(dT, 0), y1 = std::min<int64_t>(dT + dh, m_height);
  if (x1 <= x0 || y1 <= y0) return;

  // Source span [first, last) of every destination column and row, clamped to the source.
  auto spans = [](int64_t from, int64_t to, int64_t d0, int64_t dSize, int64_t s0, int64_t sSize,
                  bool mirror, int32_t limit, std::vector<int32_t>& first, std::vector<int32_t>& last) {
    // Ten source columns onto four give the spans [0,2), [2,5), [5,7) and [7,10), with no gap or
    // overlap.
    first.resize(static_cast<size_t>(to - from));
    last.resize(first.size());
    for (int64_t d = from; d < to; ++d) {
      int64_t i = d - d0;
      if (mirror) i = dSize - 1 - i;
      // Sides reach 2^32 - 1, so the products need more than 64 bits; the quotients fit.
      auto scaled = [&](int64_t n) { return static_cast<int64_t>(static_cast<__int128>(n) * sSize / dSize); };
      int64_t a = s0 + scaled(i), b = s0 + scaled(i + 1);
      // When enlarging, neighbouring edges can coincide: two columns onto four start with 0 and 0.
      // Each span is then widened to one pixel.
      if (b <= a) b = a + 1;
      // A span wholly outside the source becomes empty here, and the loops below leave that
      // destination pixel as it was.
      a = std::clamp<int64_t>(a, 0, limit);
      b = std::clamp<int64_t>(b, 0, limit);
      first[d - from] = static_cast<int32_t>(a);
      last[d - from] = static_cast<int32_t>(b);
    }
  };
  std::vector<int32_t> colFirst, colLast, rowFirst, rowLast;
  spans(x0, x1, dL, dw, sL, sw, mirrorX, source.m_width, colFirst, colLast);
  spans(y0, y1, dT, dh, sT, sh, mirrorY, source.m_height, rowFirst, rowLast);

  bool self = &source == this;
  std::vector<uint8_t> copy;
  const CDibSurface* from = &source;
  const uint8_t* srcBits = source.GetBits();
  if (self) {  // read the picture as it was before this call wrote to it
    copy.assign(srcBits, srcBits + static_cast<size_t>(m_stride) * m_height);
    srcBits = copy.data();
  }
  for (int64_t y = y0; y < y1; ++y) {
    int32_t ry0 = rowFirst[y - y0], ry1 = rowLast[y - y0];
    if (ry1 <= ry0) continue;
    uint8_t* d = GetRow(static_cast<int32_t>(y));
    for (int64_t x = x0; x < x1; ++x) {
      int32_t rx0 = colFirst[x - x0], rx1 = colLast[x - x0];
      if (rx1 <= rx0) continue;
      // Indices cannot be averaged, so the first pixel of the span is taken. Its index is copied
      // without matching the two palettes.
      if (toIndex) {
        d[x] = srcBits[static_cast<size_t>(ry0) * from->m_stride + rx0];
        continue;
      }
      uint64_t sum[4] = {0, 0, 0, 0};
      for (int32_t sy = ry0; sy < ry1; ++sy) {
        const uint8_t* s = srcBits + static_cast<size_t>(sy) * from->m_stride;
        for (int32_t sx = rx0; sx < rx1; ++sx) {
          const uint8_t* p = from->m_depth == 32 ? s + sx * 4 : from->m_palette + s[sx] * 4;
          sum[0] += p[0];
          sum[1] += p[1];
          sum[2] += p[2];
          sum[3] += from->m_depth == 32 ? p[3] : 0;
        }
      }
      uint64_t n = static_cast<uint64_t>(ry1 - ry0) * (rx1 - rx0);
      // Adding n / 2 rounds to the nearest: 10 and 11 give (21 + 1) / 2 = 11. The spans were
      // checked above, so n is at least 1.
      for (int k = 0; k < 4; ++k) d[x * 4 + k] = static_cast<uint8_t>((sum[k] + n / 2) / n);
    }
  }
}

// Puts the rectangle's edges in order even when there is no target to draw on. Blit then clips the
// caller's rectangle, while the point is a copy and stays unchanged for the caller.
void CDibSurface::BltToDC(CSurfaceDC* dc, SurfaceRect& srcRect, SurfacePoint destPoint) const {
  if (!m_bits) return;
  if (srcRect.left > srcRect.right) std::swap(srcRect.left, srcRect.right);
  if (srcRect.top > srcRect.bottom) std::swap(srcRect.top, srcRect.bottom);
  if (!dc || !dc->GetSurface()) return;
  dc->GetSurface()->Blit(destPoint, *this, srcRect);
}

// One bit per canvas pixel, at twice the surface's width and height. It is made on first use and
// kept, which works because the surface cannot change size.
bool CDibSurface::MakeTextCanvas() {
  if (m_textBits) return true;
  int32_t width = m_width * 2, rows = m_height * 2;
  // Rows are padded to 32 bits: a surface 100 wide needs 200 bits, so (200 + 31) / 32 * 4 = 28
  // bytes.
  int32_t stride = (width + 31) / 32 * 4;
  auto* bits = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(stride) * rows, 1));
  if (!bits) return false;
  m_textBits.reset(bits);
  m_textStride = stride;
  m_textRows = rows;
  m_textWidth = width;
  return true;
}

// Draws the text into the canvas in a double-size font, then turns each 2 x 2 block into one
// pixel's coverage. Needs an alpha plane. Returns the sum of the advances in surface pixels, or 0
// if it cannot draw.
int32_t CDibSurface::DrawSmoothText(int32_t x, int32_t y, uint32_t colorRef, uint32_t shadowColorRef,
                                    const CFont* font, int32_t fontSize, const char* text,
                                    int32_t shadow) {
  // The coverage pass writes 4-byte pixels, so only a 32-bit surface can take it.
  if (!m_alpha || m_depth != 32 || !text) return 0;
  if (!MakeTextCanvas()) return 0;
  if (!font || !font->IsCreated()) return 0;

  const FontRequest& given = font->GetRequest();
  // The double-size font is kept between calls and remade only when the request differs. The old
  // one is dropped first, so after a failure the next call tries again.
  if (!m_textFont || !(m_textFontSource == given)) {
    m_textFont.reset();
    FontRequest doubled = given;
    doubled.height = given.height * 2;
    doubled.width = given.height;
    auto made = std::make_unique<CFont>();
    if (!made->CreateFont(doubled)) return 0;
    m_textFont = std::move(made);
    m_textFontSource = given;
  }
  CGlyphRasterizer* glyphs = GetGlyphRasterizer();
  const FontRequest& req = m_textFont->GetRequest();
  int32_t cx = 0, cy = 0;
  if (!glyphs->MeasureText(req, "", 0, cx, cy)) return 0;  // the font cannot be had

  CSurfaceDC dc(nullptr);
  dc.SelectFont(m_textFont.get());
  // The canvas still holds the bits of the previous call.
  std::memset(m_textBits.get(), 0, static_cast<size_t>(m_textStride) * m_textRows);
  int64_t pen = x;
  int32_t total = 0;
  for (const char* p = text; *p;) {
    int32_t n = ShiftJisCharSize(p);
    int32_t advance = CharAdvance(&dc, p, n, fontSize);
    // Layout 1 measured the extent in the double-size font; a fixed half-width advance was not
    // measured and stays as it is.
    if (GetTextSettings().GetLanguage() == 1 && GetTextSettings().GetFixedPitch() == 0) advance /= 2;
    // A character without a glyph draws nothing but still moves the pen.
    if (const GlyphImage* g = glyphs->RenderGlyph(req, p, n)) {
      // The pen counts surface pixels and the glyph offsets canvas pixels, so only the pen and y
      // are doubled. 64 bits keep far-off positions from wrapping back into view.
      int64_t ox = pen * 2 + g->left, oy = int64_t{y} * 2 + g->top;
      for (int32_t gy = 0; gy < g->height; ++gy) {
        int64_t cyRow = oy + gy;
        if (cyRow < 0 || cyRow >= m_textRows) continue;
        uint8_t* row = m_textBits.get() + static_cast<size_t>(cyRow) * m_textStride;
        for (int32_t gx = 0; gx < g->width; ++gx) {
          int64_t cxCol = ox + gx;
          if (cxCol < 0 || cxCol >= m_textWidth || !g->Bit(gx, gy)) continue;
          // The leftmost pixel is the highest bit: column 10 is byte 1, mask 0x80 >> 2 = 0x20.
          row[cxCol >> 3] |= static_cast<uint8_t>(0x80 >> (cxCol & 7));
        }
      }
    }
    pen += advance;
    total = static_cast<int32_t>(static_cast<uint32_t>(total) + static_cast<uint32_t>(advance));
    p += n;
  }
  RestoreCodePage();

  // Coverage: each surface pixel is a 2 x 2 block of the canvas.
  static constexpr uint8_t kAlpha[5] = {0, 128, 170, 212, 255};
  // Number of set bits in a two-bit value. Two rows together give 0 to 4, the index into kAlpha.
  static constexpr uint8_t kPairBits[4] = {0, 1, 1, 2};
  uint32_t ink = ColorRefToPixel(colorRef);
  uint32_t shade = ColorRefToPixel(shadowColorRef);
  uint8_t* alpha = m_alpha.get();
  // Visits the whole surface, not just the text's area. Pixels without ink keep their colour and
  // alpha.
  for (int32_t sy = 0; sy < m_height; ++sy) {
    const uint8_t* row0 = m_textBits.get() + static_cast<size_t>(sy) * 2 * m_textStride;
    const uint8_t* row1 = row0 + m_textStride;
    for (int32_t c = 0; c < m_textStride; ++c) {
      if (c + 8 <= m_textStride) {  // eight bytes (32 pixels) of no ink at once
        uint64_t w0, w1;
        std::memcpy(&w0, row0 + c, 8);
        std::memcpy(&w1, row1 + c, 8);
        if ((w0 | w1) == 0) {
          // The loop's own increment adds the eighth byte.
          c += 7;
          continue;
        }
      }
      uint8_t b0 = row0[c], b1 = row1[c];
      if ((b0 | b1) == 0) continue;
      for (int k = 0; k < 4; ++k) {
        // One canvas byte covers four surface pixels, starting with the top two bits. Rows 0xC0
        // and 0x80 give the first pixel 2 + 1 = 3 bits, so alpha 212.
        int shift = 6 - 2 * k;
        int count = kPairBits[(b0 >> shift) & 3] + kPairBits[(b1 >> shift) & 3];
        int32_t px = c * 4 + k;
        // The padding bits at the end of a row can lie past the surface's right edge.
        if (count == 0 || px >= m_width) continue;
        uint8_t a = kAlpha[count];
        uint8_t* p = GetRow(sy) + px * 4;
        // The colour is stored at full strength, not blended. The coverage goes into both the
        // fourth byte and the alpha plane, for a later blend to use.
        p[0] = static_cast<uint8_t>(ink);
        p[1] = static_cast<uint8_t>(ink >> 8);
        p[2] = static_cast<uint8_t>(ink >> 16);
        p[3] = a;
        alpha[static_cast<size_t>(sy) * m_width + px] = a;
        // The shadow falls two rows further down, on rows visited later, so ink there overwrites
        // it. A scan from the bottom up would let shadows cover the letters.
        if (shadow && px + 2 < m_width && sy + 2 < m_height) {
          uint8_t* q = GetRow(sy + 2) + (px + 2) * 4;
          q[0] = static_cast<uint8_t>(shade);
          q[1] = static_cast<uint8_t>(shade >> 8);
          q[2] = static_cast<uint8_t>(shade >> 16);
          q[3] = 0x80;
          alpha[static_cast<size_t>(sy + 2) * m_width + px + 2] = 128;
        }
      }
    }
  }
  return total;
}

// Draws straight onto this surface, one character at a time, so that spacing can be added between
// them. The spacing also follows the last character and is part of the returned width.
int32_t CDibSurface::DrawTextSpaced(int32_t x, int32_t y, uint32_t colorRef, const CFont* font,
                                    int32_t fontSize, const char* text, int32_t smooth,
                                    int32_t spacing) {
  if (!text) return 0;
  CSurfaceDC dc(this);
  dc.SelectFont(font);
  dc.SetTextColor(colorRef);
  dc.SetBkMode(CSurfaceDC::kTransparent);
  int32_t total = 0;
  for (const char* p = text; *p;) {
    int32_t n = ShiftJisCharSize(p);
    if (smooth)
      SupersampledTextOut(&dc, x, y, p, n);
    else
      dc.TextOut(x, y, p, n);
    // Wrapping sums: a script may give any size and spacing.
    auto step = static_cast<uint32_t>(CharAdvance(&dc, p, n, fontSize)) + static_cast<uint32_t>(spacing);
    x = static_cast<int32_t>(static_cast<uint32_t>(x) + step);
    total = static_cast<int32_t>(static_cast<uint32_t>(total) + step);
    p += n;
  }
  RestoreCodePage();
  return total;
}
