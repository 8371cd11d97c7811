// Decoding cursor and icon files held in memory.
#include "platform/CursorFile.h"

#include <gtest/gtest.h>

#include "tests/support/CursorFileWriter.h"
#include "tests/support/SoundFixtures.h"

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

// Cursor and icon files as another program (ImageMagick) writes them: every depth it uses, and
// an icon of several sizes whose largest image is PNG, from which the 32-pixel image is taken.
TEST(CursorFile, DecodesWhatImageMagickWrites) {
  const struct {
    const char* name;
    std::vector<std::string> argv;
    int side;
    uint32_t rgb;  // pixel (0, 0)
  } cases[] = {
      {"im-32bit.cur", {"convert", "-size", "32x32", "xc:#c01020", "%out"}, 32, 0xC01020},
      {"im-4bit.ico", {"convert", "-size", "32x32", "gradient:#c01020-#2040e0", "-colors", "16", "%out"}, 32,
       0xC01020},
      {"im-8bit.ico", {"convert", "-size", "32x32", "gradient:#c01020-#2040e0", "-colors", "200", "%out"}, 32,
       0xC01020},
      {"im-mono.cur", {"convert", "-size", "32x32", "pattern:checkerboard", "-monochrome", "%out"}, 32, 0xFFFFFF},
      {"im-sizes.ico",
       {"convert", "-size", "64x64", "xc:#108040", "-define", "icon:auto-resize=256,48,32,16", "%out"}, 32, 0x108040},
      {"im-48.cur", {"convert", "-size", "48x48", "xc:#000080", "%out"}, 48, 0x000080},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> file = MakeSoundFixture(c.name, c.argv);
    ASSERT_FALSE(file.empty()) << "ImageMagick's convert is needed";
    DecodedCursor d;
    ASSERT_TRUE(DecodeCursorFile(file.data(), file.size(), d)) << c.name;
    EXPECT_EQ(d.width, c.side) << c.name;
    EXPECT_EQ(d.height, c.side) << c.name;
    uint32_t rgb = uint32_t(d.rgba[0]) << 16 | uint32_t(d.rgba[1]) << 8 | d.rgba[2];
    EXPECT_EQ(rgb, c.rgb) << c.name;
    EXPECT_EQ(d.rgba[3], 255) << c.name;
  }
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
