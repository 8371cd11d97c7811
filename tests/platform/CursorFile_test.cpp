// Decoding cursor and icon files held in memory.
#include "platform/CursorFile.h"

#include <gtest/gtest.h>

#include "tests/support/CursorFileWriter.h"

namespace {

bool Decode(const std::string& f, DecodedCursor& out) {
  return DecodeCursorFile(reinterpret_cast<const uint8_t*>(f.data()), f.size(), out);
}

TEST(CursorFile, DecodesColourCursorWithHotSpot) {
  DecodedCursor c;
  ASSERT_TRUE(Decode(MakeCursorFile(32, 32, 0x80112233, 5, 7), c));
  EXPECT_EQ(c.width, 32);
  EXPECT_EQ(c.height, 32);
  EXPECT_EQ(c.hotX, 5);
  EXPECT_EQ(c.hotY, 7);
  ASSERT_EQ(c.rgba.size(), 32u * 32u * 4u);
  EXPECT_EQ(c.rgba[0], 0x11);
  EXPECT_EQ(c.rgba[1], 0x22);
  EXPECT_EQ(c.rgba[2], 0x33);
  EXPECT_EQ(c.rgba[3], 0x80);
}

TEST(CursorFile, ZeroAlphaFallsBackToTheMask) {
  DecodedCursor c;
  ASSERT_TRUE(Decode(MakeCursorFile(16, 16, 0x00FFFFFF, 0, 0, 1), c));  // icon, mask all opaque
  EXPECT_EQ(c.rgba[3], 255);
}

TEST(CursorFile, MonochromeUsesPaletteAndMask) {
  DecodedCursor c;
  // Colour bits 1010..., mask bits 1100...: pixels 0,1 transparent, pixel 0 white.
  ASSERT_TRUE(Decode(MakeMonoCursorFile(32, 32, 0xAA, 0xC0), c));
  EXPECT_EQ(c.rgba[0], 0xFF);
  EXPECT_EQ(c.rgba[3], 0);
  EXPECT_EQ(c.rgba[4 + 0], 0x00);
  EXPECT_EQ(c.rgba[4 + 3], 0);
  EXPECT_EQ(c.rgba[8 + 0], 0xFF);
  EXPECT_EQ(c.rgba[8 + 3], 255);
}

TEST(CursorFile, AnimatedCursorShowsTheFirstFrame) {
  DecodedCursor c;
  ASSERT_TRUE(Decode(MakeAnimatedCursor(MakeCursorFile(32, 32, 0xFF0000FF, 1, 2)), c));
  EXPECT_EQ(c.hotY, 2);
  EXPECT_EQ(c.rgba[2], 0xFF);
}

TEST(CursorFile, RejectsEveryTruncationAndBadHeaders) {
  std::string good = MakeCursorFile(32, 32, 0xFF000000, 0, 0);
  DecodedCursor c;
  for (size_t n = 0; n < good.size(); ++n) {
    // The AND mask is optional for 32-bit images: only cuts into the colour bits must fail.
    if (n >= good.size() - 128) continue;
    EXPECT_FALSE(Decode(good.substr(0, n), c)) << n;
  }
  std::string bad = good;
  bad[2] = 3;  // neither icon nor cursor
  EXPECT_FALSE(Decode(bad, c));
  bad = good;
  bad[22 + 16] = 1;  // compressed images are not cursors
  EXPECT_FALSE(Decode(bad, c));
  bad = good;
  bad[22 + 4] = 0;  // width 0
  bad[22 + 5] = 0;
  EXPECT_FALSE(Decode(bad, c));
  std::string ani = MakeAnimatedCursor(good);
  for (size_t n = 0; n < 60; ++n) EXPECT_FALSE(Decode(ani.substr(0, n), c)) << n;
  EXPECT_FALSE(DecodeCursorFile(nullptr, 10, c));
}

}  // namespace
