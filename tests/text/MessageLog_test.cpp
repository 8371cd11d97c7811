/*
 * Drives a message log through its public calls and checks three things: the entries it stores,
 * the pages it counts and the pixels it draws. Text goes in with AppendText, where each newline
 * closes an entry, and MarkNewPage ends the page. LayoutPages then has to run before the tests ask
 * for page counts, page entries or a drawing, since it works out the pages from the entries. The
 * drawing test supplies speaker names through a small fake and glyphs through a fake rasterizer,
 * so single pixels show where each line landed.
 */
#include "text/MessageLog.h"

#include <gtest/gtest.h>

#include <string>

#include "graphics/DibSurface.h"
#include "tests/support/GlyphFake.h"

namespace {

// Adds one finished page holding a single line. The newline closes the entry before the page is
// marked, so n calls use n entries.
void AppendPage(CMessageLog& log, const std::string& text) {
  log.AppendText(text.c_str(), 16, 0, 1, 0, nullptr);
  log.AppendText("\n", 16, 0, 1, 0, nullptr);
  log.MarkNewPage();
}

TEST(MessageLogTest, EntriesCarrySizeEscapesSpeakerAndVoice) {
  CMessageLog log;
  log.AppendText("ab", 16, 0, 7, 3, "ABCDEFGHIJKLMNOP");  // a 16-byte voice keeps 13
  log.AppendText("c", 20, 1, 9, 4, nullptr);                // height and style change
  log.AppendText("d", 20, 1, 9, 4, nullptr);
  const CMessageLogEntry& e = log.GetEntry(0);
  // A tab, the height and the style digit are written when either value changes: "ab" gets 16 and
  // 0, "c" gets 20 and 1, and "d" repeats those values, so it joins without an escape.
  EXPECT_EQ(e.m_text, "\t160ab\t201cd");
  EXPECT_EQ(e.m_speaker, 7);  // the speaker of the entry's first text
  EXPECT_EQ(e.m_character, 3);
  EXPECT_EQ(std::string(e.m_voice, 13), "ABCDEFGHIJKLM");
  EXPECT_EQ(e.m_step, 10);
  log.AppendText("\n", 16, 0, 1, 0, nullptr);
  EXPECT_EQ(log.GetWriteIndex(), 1);
  EXPECT_TRUE(log.GetEntry(1).m_text.empty());
}

TEST(MessageLogTest, TheRingDropsTheOldestLine) {
  CMessageLog log;
  for (int i = 0; i < 511; ++i) log.AppendText("\n", 16, 0, 0, 0, nullptr);
  EXPECT_EQ(log.GetWriteIndex(), 511);
  EXPECT_EQ(log.GetOldestIndex(), 0);
  // The "x" fills entry 511 and its newline wraps the write index to 0. Entry 0 is given up for
  // the new line, leaving 1 to 511 as history.
  log.AppendText("x\n", 16, 0, 0, 0, nullptr);
  EXPECT_EQ(log.GetWriteIndex(), 0);
  EXPECT_EQ(log.GetOldestIndex(), 1);  // the entry being written is always kept
  EXPECT_EQ(log.GetEntry(511).m_text, "\t160x");
  log.ClearLog();
  EXPECT_EQ(log.GetOldestIndex(), 0);
  EXPECT_TRUE(log.GetEntry(511).m_text.empty());
}

TEST(MessageLogTest, TwoPagesNeedTextOnBoth) {
  CMessageLog log;
  EXPECT_FALSE(log.HasTwoPages());
  AppendPage(log, "one");
  EXPECT_FALSE(log.HasTwoPages());
  log.AppendText("\n", 16, 0, 0, 0, nullptr);  // a page break with nothing on it
  log.MarkNewPage();
  EXPECT_FALSE(log.HasTwoPages());
  AppendPage(log, "two");
  EXPECT_TRUE(log.HasTwoPages());
}

TEST(MessageLogTest, LayoutKeepsTheLastHundredCompletedPages) {
  struct Case {
    int pages;
    int visible;
    int firstPageText;
  } cases[] = {{0, 1, -1}, {1, 1, 0}, {2, 2, 0}, {3, 3, 0}, {150, 100, 50}};
  for (const Case& c : cases) {
    CMessageLog log;
    log.MarkNewPage();
    for (int i = 0; i < c.pages; ++i) AppendPage(log, "p" + std::to_string(i));
    log.LayoutPages();
    EXPECT_EQ(log.GetPageCount(), c.visible) << c.pages;
    CMessageLogEntry e;
    ASSERT_TRUE(log.GetPageEntry(0, e));
    if (c.firstPageText >= 0) {
      EXPECT_EQ(e.m_text, "\t160p" + std::to_string(c.firstPageText)) << c.pages;
    }
    EXPECT_FALSE(log.GetPageEntry(c.visible, e)) << c.pages;
    EXPECT_FALSE(log.GetPageEntry(-1, e)) << c.pages;
  }
}

TEST(MessageLogTest, EmptyPagesMergeIntoTheNextAndYAdvances) {
  CMessageLog log;
  log.MarkNewPage();
  AppendPage(log, "a");
  log.AppendText("\n", 16, 0, 0, 0, nullptr);  // an empty page
  log.MarkNewPage();
  AppendPage(log, "b");
  AppendPage(log, "c");
  log.LayoutPages();
  EXPECT_EQ(log.GetPageCount(), 3);  // a, b, c; the empty one gave way to b
  CMessageLogEntry e;
  ASSERT_TRUE(log.GetPageEntry(1, e));
  EXPECT_EQ(e.m_text, "\t160b");
  EXPECT_EQ(log.GetEntry(0).m_y, 94);             // 2 + 92
  // Entry 1 is the blank line, and it takes the page start: 94 + 8 + 92 = 194. The text "b" itself
  // is in entry 2.
  EXPECT_EQ(log.GetEntry(1).m_y, 94 + 8 + 92);    // step 6 + 2, then a page start
}

class FakeNames : public CMessageLogNames {
 public:
  // Only register 2 has a name, matching the speaker number given to the drawn text.
  const char* GetRegister(int32_t n) const override { return n == 2 ? "N" : nullptr; }
  FontRequest MakeNameFont(int32_t height) const override {
    FontRequest r;
    r.face = "Test";
    r.height = height;
    return r;
  }
};

TEST(MessageLogTest, DrawPageDrawsTheNameAndLinesAndStaysInThePages) {
  CFakeGlyphRasterizer glyphs;
  for (const char* ch : {"N", "a", "b"}) glyphs.SetGlyph(ch, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, 8);
  CMessageLog log;
  log.MarkNewPage();
  log.AppendText("a\nb\n", 16, 0, 2, 0, nullptr);
  log.MarkNewPage();
  log.AppendText("x", 16, 0, 0, 0, nullptr);  // the page on screen
  log.LayoutPages();
  ASSERT_EQ(log.GetPageCount(), 1);
  CDibSurface target;
  ASSERT_TRUE(target.Create32Bit(100, 100));
  ASSERT_TRUE(target.AllocAlpha(100, 100, true));
  const uint8_t ink[3] = {0x00, 0x00, 0xFF};  // b0 blue ... b2 red
  const uint8_t shade[3] = {0, 0, 0};
  SurfaceRect drawn;
  FakeNames names;
  // With height 28 and spacing 2, rows are 30 apart: the name at 11, then 41 and 71. The name
  // appears once although both lines have the same speaker.
  ASSERT_TRUE(log.DrawPage(0, 10, 10, &target, &drawn, 28, ink, shade, 2, names));
  auto alpha = [&](int x, int y) { return target.GetAlpha()[y * 100 + x]; };
  auto red = [&](int x, int y) { return target.GetRow(y)[x * 4 + 2]; };
  EXPECT_EQ(alpha(11, 11), 255);  // the name at (x + 1, y + 1)
  EXPECT_EQ(red(11, 11), 0xFF);
  EXPECT_EQ(alpha(11, 41), 255);  // "a" one step (28 + 2) lower
  EXPECT_EQ(alpha(11, 71), 255);  // "b"
  EXPECT_EQ(drawn.top, 11);
  EXPECT_GE(drawn.bottom, 71 + 16);
  EXPECT_FALSE(log.DrawPage(1, 0, 0, &target, &drawn, 28, ink, shade, 2, names));
}

}  // namespace
