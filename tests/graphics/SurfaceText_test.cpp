// Text drawing on surfaces against a scripted glyph service: coverage levels, shadows, advances
// by layout, supersampling.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "graphics/DibSurface.h"
#include "graphics/SurfaceDC.h"
#include "graphics/SurfaceText.h"
#include "tests/support/GlyphFake.h"
#include "tests/support/TextSettingsFake.h"

namespace {

const char kKanji[] = "\x8A\xBF";  // a two-byte character

// Draws on a 24 x 16 surface whose colour bytes and alpha are known beforehand, so a test can tell
// touched pixels from untouched ones.
class SurfaceTextTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  // Gives a fresh surface and font for a second drawing within one test. Glyphs and text settings
  // stay as the test left them.
  void Reset() {
    m_surface = std::make_unique<CDibSurface>();
    ASSERT_TRUE(m_surface->Create32Bit(kW, kH));
    ASSERT_TRUE(m_surface->AllocAlpha(kW, kH, false));
    // Here x counts bytes, not pixels, and the sum wraps at 256. Background() repeats this
    // formula, so the two must change together.
    for (int32_t y = 0; y < kH; ++y)
      for (int32_t x = 0; x < kW * 4; ++x) m_surface->GetRow(y)[x] = static_cast<uint8_t>(x * 7 + y);
    // 3 differs from every coverage level the tests expect, so a remaining 3 means the alpha was
    // not written.
    for (int32_t i = 0; i < kW * kH; ++i) m_surface->GetAlpha()[i] = 3;
    FontRequest req;
    req.face = "Test";
    req.height = 16;
    req.charset = 128;
    ASSERT_TRUE(m_font.CreateFont(req));
  }

  // Reads the bytes in blue, green, red, alpha order, giving 0xAARRGGBB. The cast keeps the top
  // byte from being shifted into the sign bit of an int.
  uint32_t Pixel(int32_t x, int32_t y) const {
    const uint8_t* p = m_surface->GetRow(y) + x * 4;
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
  }
  uint32_t Background(int32_t x, int32_t y) const {
    uint32_t v = 0;
    for (int k = 0; k < 4; ++k) v |= static_cast<uint32_t>(static_cast<uint8_t>((x * 4 + k) * 7 + y)) << (8 * k);
    return v;
  }
  uint8_t Alpha(int32_t x, int32_t y) const { return m_surface->GetAlpha()[y * kW + x]; }

  static constexpr int32_t kW = 24;
  static constexpr int32_t kH = 16;
  CFakeGlyphRasterizer m_glyphs;
  std::unique_ptr<CDibSurface> m_surface;
  CFont m_font;
  CTextSettingsFake m_text;
};

TEST_F(SurfaceTextTest, CoverageOfEachBlockGivesItsAlpha) {
  // Canvas pixels of one double-size glyph: blocks of 1, 2, 3 and 4 set bits.
  m_glyphs.SetGlyph("A", {{0, 0}, {2, 0}, {3, 1}, {4, 0}, {5, 0}, {4, 1}, {6, 0}, {7, 0}, {6, 1}, {7, 1}}, 0);
  // Canvas coordinates halve onto the surface: bits (2, 0) and (3, 1) share block 1, which lands
  // on pixel (2 + 1, 1). The advance is half of the size 16, for a single byte.
  int32_t advance = m_surface->DrawSmoothText(2, 1, MakeColorRef(0x11, 0x22, 0x33), 0, &m_font, 16, "A", 0);
  EXPECT_EQ(advance, 8);
  const uint8_t want[4] = {128, 170, 212, 255};
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(Alpha(2 + i, 1), want[i]);
    // The coverage is stored twice, in the alpha plane and in the pixel's top byte, while the
    // colour stays unscaled.
    EXPECT_EQ(Pixel(2 + i, 1), static_cast<uint32_t>(want[i]) << 24 | 0x112233u);
  }
  for (int32_t y = 0; y < kH; ++y)
    for (int32_t x = 0; x < kW; ++x)
      if (y != 1 || x < 2 || x > 5) {
        ASSERT_EQ(Pixel(x, y), Background(x, y)) << x << "," << y;
        ASSERT_EQ(Alpha(x, y), 3);
      }
}

TEST_F(SurfaceTextTest, ShadowFallsTwoRightTwoDownUnderLaterInk) {
  // Ink at surface pixels (10, 10), (12, 12) (full block) and (22, 0), whose shadow would fall
  // off the right edge.
  m_glyphs.SetGlyph("S", {{20, 20}, {24, 24}, {25, 24}, {24, 25}, {25, 25}, {44, 0}}, 0);
  m_surface->DrawSmoothText(0, 0, 0xFFFFFF, MakeColorRef(1, 2, 3), &m_font, 16, "S", 1);
  // One set bit of four gives 128, which is 0x80 in the top byte.
  EXPECT_EQ(Pixel(10, 10), 0x80FFFFFFu);
  EXPECT_EQ(Pixel(12, 12), 0xFFFFFFFFu) << "ink of a later row replaces the shadow";
  EXPECT_EQ(Alpha(12, 12), 255);
  EXPECT_EQ(Pixel(14, 14), 0x80010203u) << "the shadow of (12, 12)";
  EXPECT_EQ(Alpha(14, 14), 128);
  EXPECT_EQ(Pixel(22, 0), 0x80FFFFFFu);
  // The shadow of (22, 0) would be at (24, 2); with rows of 24 pixels, an unchecked write there
  // would land on (0, 3).
  EXPECT_EQ(Pixel(0, 3), Background(0, 3)) << "no shadow wraps to the next row";
  EXPECT_EQ(Pixel(23, 2), Background(23, 2));

  // Without the shadow switch there is none.
  Reset();
  // The shadow colour is still passed, so the last argument alone decides.
  m_surface->DrawSmoothText(0, 0, 0xFFFFFF, MakeColorRef(1, 2, 3), &m_font, 16, "S", 0);
  EXPECT_EQ(Pixel(12, 12), 0xFFFFFFFFu);
  EXPECT_EQ(Pixel(14, 14), Background(14, 14));
}

TEST_F(SurfaceTextTest, AdvancesFollowTheLayout) {
  m_glyphs.SetGlyph("A", {{0, 0}}, 14);  // measured at double size
  m_glyphs.SetGlyph(kKanji, {{0, 0}}, 30);
  // Only layout 1 without fixed pitch uses the measured width, halved: 14 gives 7 and 30 gives 15.
  // The other widths come from the size, 8 for one byte and 16 for two, except that layout 4 gives
  // a two-byte character 0.
  struct Case {
    int32_t language, fixedPitch;
    const char* text;
    int32_t want;
  } cases[] = {
      {0, 0, "A", 8},    {0, 0, kKanji, 16}, {2, 0, kKanji, 16}, {3, 0, "A", 8},
      {1, 0, "A", 7},    {1, 0, kKanji, 15}, {1, 1, "A", 8},     {1, 1, kKanji, 16},
      {4, 0, kKanji, 0},
  };
  for (const Case& c : cases) {
    m_text.m_language = c.language;
    m_text.SetFixedPitch(c.fixedPitch);
    EXPECT_EQ(m_surface->DrawSmoothText(0, 0, 0, 0, &m_font, 16, c.text, 0), c.want)
        << "layout " << c.language << " fixed " << c.fixedPitch << " bytes " << strlen(c.text);
  }
  // The measured width in layout 1 is the text's own in the selected font.
  m_text.m_language = 1;
  m_text.SetFixedPitch(0);
  CSurfaceDC dc(m_surface.get());
  dc.SelectFont(&m_font);
  // Not halved here, unlike the 7 above: the context holds the font at its own size, and the
  // caller that doubled it has to halve the result.
  EXPECT_EQ(CharAdvance(&dc, "A", 1, 16), 14);
  // Without text there is nothing to measure, so half of the size is used even in layout 1.
  EXPECT_EQ(CharAdvance(&dc, nullptr, 1, 16), 8);
  m_text.m_language = 0;
  EXPECT_EQ(CharAdvance(&dc, kKanji, 2, -15), -15);
}

TEST_F(SurfaceTextTest, CharactersAreDrawnAtTheirPensAndTheFontIsDoubled) {
  m_glyphs.SetGlyph("A", {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, 0);
  // The literal is split because a hex escape takes in every hex digit after it, and the second A
  // would become part of \xBF.
  EXPECT_EQ(m_surface->DrawSmoothText(1, 2, 0, 0, &m_font, 6, "A\x8A\xBF" "A", 0), 3 + 6 + 3);
  EXPECT_EQ(Alpha(1, 2), 255);
  EXPECT_EQ(Alpha(1 + 9, 2), 255) << "third character after advances 3 and 6";
  ASSERT_FALSE(m_glyphs.m_requested.empty());
  // The size 6 sets only the advances; the glyphs come from the font's own height of 16, doubled.
  EXPECT_EQ(m_glyphs.m_requested[0].height, 32);
  EXPECT_EQ(m_glyphs.m_requested[0].width, 16);
  EXPECT_EQ(m_glyphs.m_requested[0].face, "Test");
}

TEST_F(SurfaceTextTest, NothingIsDrawnWithoutAlphaPlaneOrFont) {
  m_glyphs.SetGlyph("A", {{0, 0}}, 0);
  // Has colour bits but no alpha plane, so the call returns 0 and leaves even the pixel's fourth
  // byte alone.
  CDibSurface plain;
  ASSERT_TRUE(plain.Create32Bit(8, 8));
  EXPECT_EQ(plain.DrawSmoothText(0, 0, 0xFFFFFF, 0, &m_font, 16, "A", 1), 0);
  EXPECT_EQ(plain.GetBits()[3], 0);
  EXPECT_EQ(m_surface->DrawSmoothText(0, 0, 0xFFFFFF, 0, nullptr, 16, "A", 1), 0);
  m_glyphs.SetUnavailable(true);
  EXPECT_EQ(m_surface->DrawSmoothText(0, 0, 0xFFFFFF, 0, &m_font, 16, "A", 1), 0);
  EXPECT_EQ(Pixel(0, 0), Background(0, 0));
  EXPECT_EQ(Alpha(0, 0), 3);
}

TEST_F(SurfaceTextTest, PlainAndSupersampledText) {
  m_glyphs.SetGlyph("B", {{0, 0}, {1, 0}, {2, 1}}, 5);
  // Sets the pixels' fourth byte and the alpha plane to 9. Plain text then clears that byte where
  // it puts ink but leaves the plane.
  m_surface->Fill(0, 0, 0, 9);
  int32_t total = m_surface->DrawTextSpaced(3, 2, MakeColorRef(0xFF, 0xFF, 0xFF), &m_font, 4, "BB", 0, 1);
  // Each character advances by half of 4 plus the extra spacing of 1.
  EXPECT_EQ(total, 2 * (2 + 1));
  EXPECT_EQ(Pixel(3, 2), 0x00FFFFFFu);
  EXPECT_EQ(Pixel(4, 2), 0x00FFFFFFu);
  EXPECT_EQ(Pixel(5, 3), 0x00FFFFFFu);
  EXPECT_EQ(Pixel(6, 2), 0x00FFFFFFu) << "second character at 3 + 2 + 1";
  EXPECT_EQ(Pixel(5, 2), 0x09000000u) << "transparent background";
  EXPECT_EQ(Alpha(3, 2), 9) << "alpha plane untouched";

  // Smooth: drawn at double size over the doubled background, then each 2 x 2 block averaged.
  Reset();
  m_surface->Fill(0, 0, 0, 0);
  // Two bits fall in the first block, one in the block to its right and three in the block
  // diagonally below. Over black, red 200 thus becomes 100, 50 and 150.
  m_glyphs.SetGlyph("B", {{0, 0}, {1, 0}, {2, 1}, {3, 3}, {2, 3}, {3, 2}}, 5);
  m_surface->DrawText(1, 1, MakeColorRef(200, 100, 40), &m_font, 4, "B", 1);
  EXPECT_EQ(Pixel(1, 1), (40u * 2 / 4) | (100u * 2 / 4) << 8 | (200u * 2 / 4) << 16);
  EXPECT_EQ(Pixel(2, 1), (40u * 1 / 4) | (100u * 1 / 4) << 8 | (200u * 1 / 4) << 16);
  EXPECT_EQ(Pixel(2, 2), (40u * 3 / 4) | (100u * 3 / 4) << 8 | (200u * 3 / 4) << 16);
  EXPECT_EQ(Pixel(3, 3), 0u);
  EXPECT_EQ(m_glyphs.m_requested.back().height, 32);

  CSurfaceDC dc(m_surface.get());
  dc.SelectFont(&m_font);
  m_glyphs.SetUnavailable(true);
  // -1 tells the caller that no supersampled text could be made.
  EXPECT_EQ(SupersampledTextOut(&dc, 0, 0, "B", 1), -1);
}

TEST_F(SurfaceTextTest, OpaqueBackgroundAtTheEndsOfTheCoordinateRange) {
  m_glyphs.SetGlyph("B", {{0, 0}}, 5);
  CSurfaceDC dc(m_surface.get());
  dc.SelectFont(&m_font);
  dc.SetBkColor(MakeColorRef(1, 2, 3));
  // The cell rectangle reaches past the int32 range: nothing of it lies on the surface.
  EXPECT_TRUE(dc.TextOut(INT32_MAX - 2, INT32_MAX - 2, "B", 1));
  for (int32_t y = 0; y < kH; ++y)
    for (int32_t x = 0; x < kW; ++x) ASSERT_EQ(Pixel(x, y), Background(x, y));
  // A cell that starts off the surface still fills the part on it.
  EXPECT_TRUE(dc.TextOut(-3, kH - 1, "B", 1));
  EXPECT_EQ(Pixel(1, kH - 1), 0x00010203u);
  EXPECT_EQ(Pixel(2, kH - 1), Background(2, kH - 1));
}

}  // namespace
