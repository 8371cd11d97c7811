// Surface creation, clipping, copies, blends, fills and stretching.
#include "graphics/DibSurface.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "graphics/SurfaceDC.h"

namespace {

// A 32-bit surface whose pixel (x, y) holds distinct bytes, with or without an alpha plane.
std::unique_ptr<CDibSurface> Pattern(int32_t w, int32_t h, bool alpha = false, uint32_t seed = 1) {
  auto s = std::make_unique<CDibSurface>();
  EXPECT_TRUE(s->Create32Bit(w, h));
  // The same size and seed give the same bytes, so tests call this twice to get an untouched twin
  // to compare with. The alpha plane is drawn after the pixels, which keeps the colours equal with
  // and without it.
  std::mt19937 rng(seed);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w * 4; ++x) s->GetRow(y)[x] = static_cast<uint8_t>(rng());
  if (alpha) {
    EXPECT_TRUE(s->AllocAlpha(w, h, false));
    for (int32_t i = 0; i < w * h; ++i) s->GetAlpha()[i] = static_cast<uint8_t>(rng());
  }
  return s;
}

// Puts the first byte in memory into the lowest bits, so bytes 33 22 11 00 read as 0x00112233. The
// fourth byte is part of the value and so of every comparison. It is cast before the shift because
// a byte of 128 or more would otherwise reach the sign bit of an int.
uint32_t PixelAt(const CDibSurface& s, int32_t x, int32_t y) {
  const uint8_t* p = s.GetRow(y) + x * 4;
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

void SetPixel(CDibSurface& s, int32_t x, int32_t y, uint32_t v) {
  uint8_t* p = s.GetRow(y) + x * 4;
  for (int k = 0; k < 4; ++k) p[k] = static_cast<uint8_t>(v >> (8 * k));
}

TEST(DibSurface, CreationZeroesAndChecksSides) {
  CDibSurface s;
  EXPECT_EQ(s.GetDepth(), 0);
  EXPECT_TRUE(s.Create32Bit(5, 3));
  EXPECT_FALSE(s.Create32Bit(5, 3)) << "a surface is created once";
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t i = 0; i < 20; ++i) EXPECT_EQ(s.GetRow(y)[i], 0);
  EXPECT_FALSE(s.HasAlpha());

  uint8_t palette[1024] = {1, 2, 3, 4};
  CDibSurface p;
  ASSERT_TRUE(p.Create8Bit(13, 2, palette));
  // Thirteen one-byte pixels are padded to a row of 16 bytes, so rows must be stepped by the
  // stride and not by the width.
  EXPECT_EQ(p.GetStride(), 16);
  EXPECT_EQ(p.GetPalette()[0], 1);
  EXPECT_EQ(p.GetPalette()[3], 0) << "the fourth palette byte is not kept";

  // Zero, negative and 16385 are refused on either side, for both depths.
  for (auto [w, h] : {std::pair{0, 1}, {1, 0}, {-4, 4}, {16385, 1}, {1, 16385}}) {
    CDibSurface bad;
    EXPECT_FALSE(bad.Create32Bit(w, h)) << w << "x" << h;
    EXPECT_FALSE(bad.Create8Bit(w, h, palette)) << w << "x" << h;
  }
  EXPECT_FALSE(s.AllocAlpha(4, 3, true)) << "an alpha plane has the surface's size";
  EXPECT_TRUE(s.AllocAlpha(5, 3, true));
  // Index 14 is the last byte of the 5 x 3 plane.
  EXPECT_EQ(s.GetAlpha()[14], 0);

  // Before creation there is no size to hold the plane to; a small plane would later be
  // written with the surface's size.
  CDibSurface early;
  EXPECT_FALSE(early.AllocAlpha(2, 2, true));
  ASSERT_TRUE(early.Create32Bit(64, 64));
  EXPECT_FALSE(early.HasAlpha());
  early.Fill(1, 2, 3, 4);
}

// ClipBlit changes its point and rectangle in place; the want fields hold what they must be
// afterwards. The point is in the destination, the rectangle in the source, with right and bottom
// exclusive.
struct ClipCase {
  const char* what;
  SurfacePoint point;
  SurfaceRect rect;
  SurfacePoint wantPoint;
  SurfaceRect wantRect;
};

TEST(DibSurface, ClipBlitCases) {
  CDibSurface dest, src;
  ASSERT_TRUE(dest.Create32Bit(200, 150));
  ASSERT_TRUE(src.Create32Bit(120, 110));
  // Whatever is cut from the left or top moves both values together. A point of (-10, -5) becomes
  // (0, 0) and the rectangle starts at (10, 5) instead; a rectangle starting at -5 is cut to 0 and
  // the point moves from 20 to 25. At the far edge only the rectangle shrinks: 200 - 190 leaves 10
  // columns and 150 - 145 leaves 5 rows.
  const ClipCase cases[] = {
      {"inside", {5, 6}, {1, 2, 11, 12}, {5, 6}, {1, 2, 11, 12}},
      {"negative point", {-10, -5}, {0, 0, 100, 100}, {0, 0}, {10, 5, 100, 100}},
      {"reversed rectangle", {0, 0}, {10, 10, 0, 0}, {0, 0}, {0, 0, 10, 10}},
      {"source rectangle sticks out left", {20, 20}, {-5, 0, 10, 10}, {25, 20}, {0, 0, 10, 10}},
      {"cut by the source's edge", {0, 0}, {100, 100, 200, 200}, {0, 0}, {100, 100, 120, 110}},
      {"cut by the destination's edge", {190, 145}, {0, 0, 50, 50}, {190, 145}, {0, 0, 10, 5}},
  };
  for (const ClipCase& c : cases) {
    SurfacePoint p = c.point;
    SurfaceRect r = c.rect;
    EXPECT_TRUE(dest.ClipBlit(p, src, r)) << c.what;
    EXPECT_EQ(p.x, c.wantPoint.x) << c.what;
    EXPECT_EQ(p.y, c.wantPoint.y) << c.what;
    EXPECT_EQ(r, c.wantRect) << c.what;
  }
  // Nothing is left to copy in these cases. In the last one the rectangle's width, INT32_MAX -
  // INT32_MIN, doesn't fit in 32 signed bits, so the clipping arithmetic must not overflow.
  struct Empty {
    const char* what;
    SurfacePoint point;
    SurfaceRect rect;
  } empties[] = {
      {"source rectangle outside the source", {0, 0}, {500, 500, 600, 600}},
      {"point beyond the destination", {300, 0}, {0, 0, 50, 50}},
      {"point far before the destination", {-1000, -1000}, {0, 0, 50, 50}},
      {"zero-sized rectangle", {0, 0}, {4, 4, 4, 9}},
      {"extreme values", {INT32_MIN, INT32_MAX}, {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}},
  };
  for (const Empty& e : empties) {
    SurfacePoint p = e.point;
    SurfaceRect r = e.rect;
    // Starts out non-empty, so the check fails if Blit returns early without clearing it.
    SurfaceRect out{1, 1, 9, 9};
    dest.Blit(p, src, r, &out);
    EXPECT_TRUE(out.IsEmpty()) << e.what;
    EXPECT_TRUE(r.IsEmpty()) << e.what;
  }
}

TEST(DibSurface, BlitCopiesAndReportsTheTouchedArea) {
  auto src = Pattern(100, 100, true);
  CDibSurface dest;
  ASSERT_TRUE(dest.Create32Bit(100, 100));
  ASSERT_TRUE(dest.AllocAlpha(100, 100, true));
  SurfacePoint p{-10, -5};
  SurfaceRect r{0, 0, 100, 100};
  SurfaceRect out;
  dest.Blit(p, *src, r, &out);
  // The reported area is in destination coordinates, while r is trimmed in source coordinates;
  // both describe the same 90 x 95 pixels.
  EXPECT_EQ(out, (SurfaceRect{0, 0, 90, 95}));
  EXPECT_EQ(r, (SurfaceRect{10, 5, 100, 100}));
  for (int32_t y = 0; y < 100; ++y)
    for (int32_t x = 0; x < 100; ++x)
      ASSERT_EQ(PixelAt(dest, x, y), x < 90 && y < 95 ? PixelAt(*src, x + 10, y + 5) : 0u);
  EXPECT_EQ(dest.GetAlpha()[0], 0) << "alpha planes are not copied";
}

TEST(DibSurface, BlitWithinOneSurfaceHandlesOverlap) {
  // The 20 x 14 block moves by a few pixels in different directions, so source and target overlap.
  // Copying in the wrong order would read pixels already overwritten; with a shift of (4, 0) this
  // happens inside a single row.
  for (auto [dx, dy] : {std::pair{3, 2}, {-3, -2}, {4, 0}, {-4, 0}, {0, 5}, {0, -5}, {2, -3}}) {
    auto s = Pattern(40, 30, true, 5);
    auto original = Pattern(40, 30, true, 5);
    SurfacePoint p{10 + dx, 8 + dy};
    SurfaceRect r{10, 8, 30, 22};
    s->BlitWithAlphaPlane(p, *s, r);
    for (int32_t y = 0; y < 30; ++y) {
      for (int32_t x = 0; x < 40; ++x) {
        // Inside the target block a pixel comes from (x - dx, y - dy) of the untouched twin;
        // outside it nothing may change. The same mapping holds for the alpha plane.
        bool moved = x >= 10 + dx && x < 30 + dx && y >= 8 + dy && y < 22 + dy;
        int32_t sx = moved ? x - dx : x, sy = moved ? y - dy : y;
        ASSERT_EQ(PixelAt(*s, x, y), PixelAt(*original, sx, sy)) << dx << "," << dy;
        ASSERT_EQ(s->GetAlpha()[y * 40 + x], original->GetAlpha()[sy * 40 + sx]);
      }
    }
  }
}

TEST(DibSurface, AlphaBlendValues) {
  // The values follow (src * a + dst * (256 - a)) >> 8. Alpha 128 with 200 over 100 gives (25600 +
  // 12800) >> 8 = 150, where a weight of 255 - a would give 149. Alpha 255 is not quite opaque:
  // 255 over 0 gives 254.
  struct Case {
    uint8_t alpha, src, dst, want;
  } cases[] = {
      {0, 200, 77, 77}, {255, 255, 0, 254}, {128, 200, 100, 150}, {255, 0, 255, 0}, {1, 255, 0, 0},
  };
  for (const Case& c : cases) {
    CDibSurface src, dst;
    // Nine pixels leave a remainder after groups of four or eight, so a row's tail is checked as
    // well as its start.
    ASSERT_TRUE(src.Create32Bit(9, 1));
    ASSERT_TRUE(dst.Create32Bit(9, 1));
    ASSERT_TRUE(src.AllocAlpha(9, 1, false));
    for (int i = 0; i < 9; ++i) {
      SetPixel(src, i, 0, c.src * 0x010101u);
      // The 0xAB in the fourth byte reveals whether a pixel with alpha 0 was written at all.
      SetPixel(dst, i, 0, c.dst * 0x010101u | 0xAB000000u);
      src.GetAlpha()[i] = c.alpha;
    }
    dst.AlphaBlendFrom(0, 0, 9, 1, src, 0, 0);
    for (int i = 0; i < 9; ++i) {
      for (int k = 0; k < 3; ++k) EXPECT_EQ(dst.GetRow(0)[i * 4 + k], c.want) << int(c.alpha);
      if (c.alpha == 0) {
        EXPECT_EQ(dst.GetRow(0)[i * 4 + 3], 0xAB) << "untouched";
      }
    }
    EXPECT_FALSE(dst.HasAlpha());
  }
}

TEST(DibSurface, AlphaBlendClipsAndNeedsTwoColourSurfaces) {
  auto src = Pattern(20, 20, true, 3);
  auto dst = Pattern(20, 20, false, 4);
  auto before = Pattern(20, 20, false, 4);
  dst->AlphaBlendFrom(-5, 15, 20, 20, *src, 0, 0);
  for (int32_t y = 0; y < 20; ++y) {
    for (int32_t x = 0; x < 20; ++x) {
      // Drawn at (-5, 15), the 20 x 20 source shows only in columns 0 to 14 and rows 15 to 19, and
      // its first five columns are cut off. Destination (0, 15) therefore takes source pixel (5,
      // 0).
      bool inside = x < 15 && y >= 15;
      uint8_t a = inside ? src->GetAlpha()[(y - 15) * 20 + x + 5] : 0;
      // The fourth byte is blended by the same formula as the three colours.
      for (int k = 0; k < 4; ++k) {
        unsigned d = before->GetRow(y)[x * 4 + k];
        unsigned s = inside ? src->GetRow(y - 15)[(x + 5) * 4 + k] : 0;
        unsigned want = a ? (s * a + d * (256 - a)) >> 8 : d;
        ASSERT_EQ(dst->GetRow(y)[x * 4 + k], want);
      }
    }
  }
  uint8_t palette[1024] = {};
  CDibSurface indexed;
  ASSERT_TRUE(indexed.Create8Bit(20, 20, palette));
  ASSERT_TRUE(indexed.AllocAlpha(20, 20, false));
  // A palette surface as the destination must be left alone, since its bytes are indices and can't
  // be mixed.
  indexed.AlphaBlendFrom(0, 0, 20, 20, *src, 0, 0);
  EXPECT_EQ(indexed.GetBits()[0], 0);
}

TEST(DibSurface, BlitAlphaBlendsOrCopiesAndMergesPlanes) {
  // Without a source plane: a plain copy, the destination plane left as it was.
  auto plain = Pattern(8, 8);
  auto dst = Pattern(8, 8, true, 9);
  std::vector<uint8_t> planeBefore(dst->GetAlpha(), dst->GetAlpha() + 64);
  SurfacePoint p{0, 0};
  SurfaceRect out;
  dst->BlitAlpha(p, *plain, {0, 0, 8, 8}, &out);
  EXPECT_EQ(out, (SurfaceRect{0, 0, 8, 8}));
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 8; ++x) EXPECT_EQ(PixelAt(*dst, x, y), PixelAt(*plain, x, y));
  EXPECT_EQ(std::vector<uint8_t>(dst->GetAlpha(), dst->GetAlpha() + 64), planeBefore);

  // With planes on both sides: blended, and the destination plane becomes the OR of both.
  auto src = Pattern(8, 8, true, 10);
  auto blended = Pattern(8, 8, true, 9);
  auto reference = Pattern(8, 8, true, 9);
  // The expected picture comes from AlphaBlendFrom with the clipped size: at (2, 1) only 6 x 7 of
  // the 8 x 8 source fits.
  reference->AlphaBlendFrom(2, 1, 6, 7, *src, 0, 0);
  SurfacePoint q{2, 1};
  SurfaceRect rect{0, 0, 8, 8};
  blended->BlitAlpha(q, *src, rect, nullptr);
  // Blit, in contrast, trims the rectangle it is given.
  EXPECT_EQ(rect, (SurfaceRect{0, 0, 8, 8})) << "the caller's rectangle is kept";
  for (int32_t y = 0; y < 8; ++y) {
    for (int32_t x = 0; x < 8; ++x) {
      EXPECT_EQ(PixelAt(*blended, x, y), PixelAt(*reference, x, y));
      uint8_t want = planeBefore[y * 8 + x];
      // The OR applies only under the clipped source; elsewhere the old plane value stays.
      if (x >= 2 && y >= 1) want |= src->GetAlpha()[(y - 1) * 8 + x - 2];
      EXPECT_EQ(blended->GetAlpha()[y * 8 + x], want);
    }
  }
}

TEST(DibSurface, FillsTouchOnlyColourSurfaces) {
  auto s = Pattern(6, 4, true);
  s->Fill(0, 0, 0, 0);
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 6; ++x) EXPECT_EQ(PixelAt(*s, x, y), 0u);
  for (int32_t i = 0; i < 24; ++i) EXPECT_EQ(s->GetAlpha()[i], 0);
  s->Fill(1, 2, 3, 4);
  // Fill takes its colours in the reverse of memory order: 1, 2, 3 are stored as bytes 3, 2, 1,
  // followed by 4, which also goes into the alpha plane.
  EXPECT_EQ(PixelAt(*s, 5, 3), 0x04010203u);
  EXPECT_EQ(s->GetAlpha()[23], 4);

  // Clipped to columns 0 and 1 over all four rows. The fourth byte of these pixels drops from 4 to
  // 0.
  s->FillRect({-2, -2, 2, 10}, MakeColorRef(0x11, 0x22, 0x33));
  EXPECT_EQ(PixelAt(*s, 0, 0), 0x00112233u);
  EXPECT_EQ(PixelAt(*s, 1, 3), 0x00112233u);
  EXPECT_EQ(PixelAt(*s, 2, 0), 0x04010203u);
  EXPECT_EQ(s->GetAlpha()[0], 4) << "FillRect leaves the alpha plane";
  // Once normalised this covers the single pixel (4, 2).
  s->FillRectRgb({5, 3, 4, 2}, 9, 8, 7);  // reversed: the same rectangle normalised
  EXPECT_EQ(PixelAt(*s, 4, 2), 0x00090807u);

  uint8_t palette[1024] = {};
  CDibSurface indexed;
  ASSERT_TRUE(indexed.Create8Bit(4, 4, palette));
  // A marker index that each of the three calls below must leave in place.
  indexed.GetBits()[0] = 7;
  indexed.Fill(1, 2, 3, 4);
  indexed.FillRect({0, 0, 4, 4}, 0xFFFFFF);
  indexed.InvertRect({0, 0, 4, 4}, 1, 1, 1);
  EXPECT_EQ(indexed.GetBits()[0], 7);
}

TEST(DibSurface, InvertTwiceRestores) {
  auto s = Pattern(10, 10);
  auto original = Pattern(10, 10);
  // The rectangle runs past the right edge and is cut at column 10. Inverting is an XOR with the
  // colour, which is why a second identical call restores the picture; the fourth byte isn't
  // touched.
  s->InvertRect({2, 3, 20, 7}, 0x12, 0x34, 0x56);
  EXPECT_EQ(PixelAt(*s, 2, 3), PixelAt(*original, 2, 3) ^ 0x123456u);
  EXPECT_EQ(PixelAt(*s, 1, 3), PixelAt(*original, 1, 3));
  s->InvertRect({2, 3, 20, 7}, 0x12, 0x34, 0x56);
  for (int32_t y = 0; y < 10; ++y)
    for (int32_t x = 0; x < 10; ++x) EXPECT_EQ(PixelAt(*s, x, y), PixelAt(*original, x, y));
}

TEST(DibSurface, StretchAveragesMirrorsAndClips) {
  CDibSurface src;
  ASSERT_TRUE(src.Create32Bit(4, 2));
  // Row 0 holds 0x00, 0x10, 0x20, 0x30 and row 1 holds 0x40 to 0x70, repeated in each byte, so a
  // pixel's value tells its position in the source.
  for (int32_t x = 0; x < 4; ++x) {
    SetPixel(src, x, 0, 0x10101010u * x);
    SetPixel(src, x, 1, 0x10101010u * (x + 4));
  }
  CDibSurface half;
  ASSERT_TRUE(half.Create32Bit(2, 1));
  half.StretchFrom(src, {0, 0, 4, 2}, {0, 0, 2, 1});
  // Each destination pixel is the rounded mean of a 2 x 2 block.
  EXPECT_EQ(PixelAt(half, 0, 0), 0x28282828u);  // (0 + 0x10 + 0x40 + 0x50) / 4
  EXPECT_EQ(PixelAt(half, 1, 0), 0x48484848u);

  CDibSurface mirror;
  ASSERT_TRUE(mirror.Create32Bit(4, 2));
  // A source rectangle with left and right swapped is not normalised here, as it is in the fills,
  // but mirrors the picture.
  mirror.StretchFrom(src, {4, 0, 0, 2}, {0, 0, 4, 2});
  for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(PixelAt(mirror, x, 0), PixelAt(src, 3 - x, 0));

  CDibSurface big;
  ASSERT_TRUE(big.Create32Bit(5, 5));
  big.StretchFrom(src, {0, 0, 4, 2}, {-4, -2, 4, 2});  // doubled, partly off the surface
  // Surface pixel (0, 0) lies 4 columns and 2 rows into the doubled picture, so it shows source (4
  // / 2, 2 / 2) = (2, 1). Likewise (3, 1) lies at (7, 3) and shows (3, 1). Scaling must be worked
  // out from the whole rectangle, before the clipping.
  EXPECT_EQ(PixelAt(big, 0, 0), PixelAt(src, 2, 1));
  EXPECT_EQ(PixelAt(big, 3, 1), PixelAt(src, 3, 1));
  EXPECT_EQ(PixelAt(big, 4, 4), 0u);

  // Rectangles spanning the whole int32 range: the same scale on both sides maps each pixel to
  // itself, without overflowing the scale arithmetic.
  auto pattern = Pattern(8, 8);
  CDibSurface same;
  ASSERT_TRUE(same.Create32Bit(8, 8));
  same.StretchFrom(*pattern, {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX},
                   {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX});
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 8; ++x) ASSERT_EQ(PixelAt(same, x, y), PixelAt(*pattern, x, y));
}

TEST(DibSurface, PaletteSourcesCopyThroughThePalette) {
  uint8_t palette[1024] = {};
  // Palette entries take four bytes each, so entry 3 starts at byte 12. Its bytes are in the same
  // order as a pixel's, which gives 0x00102030.
  palette[4 * 3 + 0] = 0x30;
  palette[4 * 3 + 1] = 0x20;
  palette[4 * 3 + 2] = 0x10;
  CDibSurface indexed;
  ASSERT_TRUE(indexed.Create8Bit(3, 1, palette));
  indexed.GetBits()[1] = 3;
  CDibSurface colour;
  ASSERT_TRUE(colour.Create32Bit(3, 1));
  colour.Blit({0, 0}, indexed, {0, 0, 3, 1});
  EXPECT_EQ(PixelAt(colour, 1, 0), 0x00102030u);

  CDibSurface window;
  ASSERT_TRUE(window.Create32Bit(4, 4));
  CSurfaceDC dc(&window);
  // Reversed on purpose: BltToDC normalises the caller's rectangle in place. With the target at
  // (1, 2), source pixel (1, 0) lands on (2, 2).
  SurfaceRect r{3, 1, 0, 0};
  colour.BltToDC(&dc, r, {1, 2});
  EXPECT_EQ(r, (SurfaceRect{0, 0, 3, 1}));
  EXPECT_EQ(PixelAt(window, 2, 2), 0x00102030u);
}

}  // namespace

namespace {

// Operations whose source is the destination itself read the picture as it was before the call.
TEST(DibSurface, SelfSourcedBlendsAndStretchesReadTheOriginal) {
  for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {3, 2}, {-2, -3}, {0, 1}}) {
    auto s = Pattern(24, 16, true, 12);
    // Stays unwritten, so blending from it gives the result a self-sourced call must match.
    auto copy = Pattern(24, 16, true, 12);
    SurfacePoint p{4 + dx, 4 + dy};
    s->AlphaBlendFrom(4 + dx, 4 + dy, 12, 8, *s, 4, 4);
    // Blend, then blend again with the plane OR; the copy route gives the expected picture.
    auto mid = Pattern(24, 16, true, 12);
    mid->AlphaBlendFrom(4 + dx, 4 + dy, 12, 8, *copy, 4, 4);
    auto midCopy = Pattern(24, 16, true, 12);
    midCopy->AlphaBlendFrom(4 + dx, 4 + dy, 12, 8, *copy, 4, 4);
    // The first BlitAlpha gets its own copy of the point, so the call on s starts from the
    // unchanged p.
    SurfacePoint r = p;
    mid->BlitAlpha(r, *midCopy, {4, 4, 16, 12}, nullptr);
    s->BlitAlpha(p, *s, {4, 4, 16, 12}, nullptr);
    for (int32_t y = 0; y < 16; ++y) {
      for (int32_t x = 0; x < 24; ++x) {
        ASSERT_EQ(PixelAt(*s, x, y), PixelAt(*mid, x, y)) << dx << "," << dy << " at " << x << "," << y;
        ASSERT_EQ(s->GetAlpha()[y * 24 + x], mid->GetAlpha()[y * 24 + x]);
      }
    }
  }
  auto s = Pattern(20, 10, false, 13);
  auto copy = Pattern(20, 10, false, 13);
  auto want = Pattern(20, 10, false, 13);
  // Columns 0 to 9 are widened onto 5 to 19, so columns 5 to 9 are both read and written.
  // Stretching in place without a copy could read pixels that are already replaced.
  want->StretchFrom(*copy, {0, 0, 10, 10}, {5, 0, 20, 10});
  s->StretchFrom(*s, {0, 0, 10, 10}, {5, 0, 20, 10});
  for (int32_t y = 0; y < 10; ++y)
    for (int32_t x = 0; x < 20; ++x) ASSERT_EQ(PixelAt(*s, x, y), PixelAt(*want, x, y));
}

}  // namespace
