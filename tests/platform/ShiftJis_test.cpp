#include "platform/ShiftJis.h"

#include <gtest/gtest.h>

TEST(ShiftJis, RoundTripsJapaneseText) {
  // 表 is 95 5C: its trail byte is a backslash.
  const std::string sjis = Utf8ToSjis("表示テスト");
  EXPECT_EQ(sjis, std::string("\x95\x5C\x8E\xA6\x83\x65\x83\x58\x83\x67"));
  EXPECT_EQ(SjisToUtf8(sjis), "表示テスト");
}

TEST(ShiftJis, BadInputIsReplacedNotDropped) {
  EXPECT_EQ(SjisToUtf8(std::string("A\x81", 2)), "A\xEF\xBF\xBD");  // lead byte cut off
  EXPECT_EQ(Utf8ToSjis("a\xE2\x82\xACz"), "a?z");                 // euro sign: not in CP932...
}

TEST(ShiftJis, OwnTextsAreConvertedOnceAndKept) {
  const char* a = SjisText("警告");
  const char* b = SjisText("警告");
  EXPECT_EQ(a, b);
  EXPECT_EQ(std::string(a), "\x8C\x78\x8D\x90");
}

TEST(ShiftJis, CharSizeNeedsALeadAndAValidTrailByte) {
  EXPECT_EQ(ShiftJisCharSize("\x95\x5C"), 2);  // trail byte is a backslash
  EXPECT_EQ(ShiftJisCharSize("\x82\xA0"), 2);
  EXPECT_EQ(ShiftJisCharSize("\xE0\x40"), 2);
  EXPECT_EQ(ShiftJisCharSize("A"), 1);
  EXPECT_EQ(ShiftJisCharSize("\xB1"), 1);  // half-width katakana
  EXPECT_EQ(ShiftJisCharSize("\x82"), 1);  // lead byte before the terminator
  EXPECT_EQ(ShiftJisCharSize("\x82\x20"), 1);
  EXPECT_EQ(ShiftJisCharSize("\x82\x7F"), 1);
  // The edges of both lead-byte ranges.
  for (int c : {0x80, 0xA0, 0xDF, 0xFD}) EXPECT_FALSE(IsShiftJisLeadByte(uint8_t(c))) << c;
  for (int c : {0x81, 0x9F, 0xE0, 0xFC}) EXPECT_TRUE(IsShiftJisLeadByte(uint8_t(c))) << c;
}

TEST(ShiftJis, TemplateTakesTheNameInPlaceOfItsPlaceholder) {
  const std::string name("\x95\x5C.png");  // a trail byte that is a backslash
  EXPECT_EQ(FillShiftJisTemplate(SjisText("%s がオープンできません。"), name),
            name + SjisText(" がオープンできません。"));
  // The name is copied as it is: a '%' in it is not read as a directive.
  EXPECT_EQ(FillShiftJisTemplate("[%s]", "%s%d"), "[%s%d]");
  EXPECT_EQ(FillShiftJisTemplate("[%s]", ""), "[]");
  EXPECT_EQ(FillShiftJisTemplate("no name", "x"), "no name");
}
