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
