// The real glyph service: the engine's Japanese face is found and its glyphs render inside the cell.
#include <gtest/gtest.h>

#include "app/GameApp.h"
#include "graphics/DibSurface.h"
#include "graphics/SurfaceText.h"
#include "platform/FontLookup.h"
#include "platform/ShiftJis.h"

namespace {

// The engine's Japanese font: entry 0 of the application's font descriptions.
FontRequest Gothic(int32_t height, int32_t weight = 400, bool italic = false) {
  const FontDesc* desc = g_theApp.GetFontDesc(0);
  EXPECT_TRUE(desc);
  FontRequest req = MakeFontRequest(*desc, height, weight, italic);
  EXPECT_EQ(req.face, SjisText("ＭＳ ゴシック"));
  EXPECT_EQ(req.charset, 128u);
  return req;
}

// Draws the text with DrawSmoothText; returns the inked pixel count, checking every one lies in
// the cells.
int32_t DrawAndCount(const FontRequest& req, const char* text, int32_t advance) {
  CDibSurface s;
  EXPECT_TRUE(s.Create32Bit(160, 64));
  EXPECT_TRUE(s.AllocAlpha(160, 64, true));
  CFont font(req);
  const int32_t x0 = 10, y0 = 12;
  EXPECT_EQ(s.DrawSmoothText(x0, y0, 0xFFFFFF, 0, &font, req.height, text, 0), advance);
  int32_t ink = 0;
  for (int32_t y = 0; y < 64; ++y)
    for (int32_t x = 0; x < 160; ++x)
      if (s.GetAlpha()[y * 160 + x]) {
        ++ink;
        EXPECT_TRUE(x >= x0 && x < x0 + advance + req.height / 4 && y >= y0 &&
                    y < y0 + req.height)
            << "ink at " << x << "," << y;
      }
  return ink;
}

TEST(FontFreeType, JapaneseFaceIsFoundEvenUnderAnotherName) {
  FontFileMatch match;
  ASSERT_TRUE(FindFontFile(Gothic(16), match));
  EXPECT_FALSE(match.path.empty());
  FontRequest missing = Gothic(16);
  missing.face = "No Such Face Anywhere";
  FontFileMatch fallback;
  EXPECT_TRUE(FindFontFile(missing, fallback));
  EXPECT_FALSE(fallback.path.empty());
}

TEST(FontFreeType, JapaneseGlyphsRenderInsideTheirCells) {
  const char* text = SjisText("あ漢字");
  int32_t normal = DrawAndCount(Gothic(24), text, 72);
  EXPECT_GT(normal, 100);
  int32_t bold = DrawAndCount(Gothic(24, 900), text, 72);
  EXPECT_GT(bold, normal) << "weight 900 is heavier";
  EXPECT_GT(DrawAndCount(Gothic(24, 400, true), text, 72), 100);
  EXPECT_GT(DrawAndCount(Gothic(16), SjisText("Ａb"), 16 + 8), 20);
}

}  // namespace
