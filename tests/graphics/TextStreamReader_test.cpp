/*
 * Feeds hand-made byte streams to the reader and compares the characters, operands, names and
 * words it returns, then runs compiled text back through it. In text, PeekChar decodes a character
 * without moving on and TakeChar consumes it, so a loop needs both. Outside text, the stream is
 * codes with their operands. Writer and reader share one table of compact codes, which the round
 * trip covers in full.
 */
#include "graphics/TextStreamReader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/ShiftJis.h"
#include "tools/lib/TextStreamWriter.h"

namespace {

// Reads one text segment (the stream starts in text mode) as the characters it holds,
// separated by '|', and reports the bytes left.
std::string ReadSegment(const std::vector<uint8_t>& bytes, int32_t* left = nullptr) {
  // A heap copy of exactly the bytes, so the sanitizer sees any read past them.
  auto copy = std::make_unique<uint8_t[]>(bytes.size() + 1);
  // An empty vector's data() may be null, which memcpy does not allow even for zero bytes.
  if (!bytes.empty()) std::memcpy(copy.get(), bytes.data(), bytes.size());
  CTextStreamReader r(copy.get(), static_cast<int32_t>(bytes.size()));
  std::string out;
  TextStreamChar c;
  while (r.PeekChar(c)) {
    if (!out.empty()) out += '|';
    out.append(c.bytes, static_cast<size_t>(c.size));
    r.TakeChar();
  }
  // Closes the segment before the bytes are counted, so its NUL is not among those left.
  r.EndText();
  if (left) *left = r.GetRemaining();
  return out;
}

TEST(TextStreamReaderTest, TextModeRules) {
  const std::string a = CompactCodeChar(0x02);  // "あ"
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    std::string chars;
    // What follows the segment: after 'b', 0x00, 0x07 only the 0x07 remains, so 1.
    int32_t left;
  } cases[] = {
      {"prefix makes a single byte", {0x7F, 'a', 0x7F, 0x7F, 'b', 0x00, 0x07}, "a|b", 1},
      {"compact code", {0x02, 0x00}, a, 0},
      {"shift-jis pair", {0x88, 0xA4, 0x00}, "\x88\xA4", 0},
      {"escape, then a compact 0x5C", {0x5C, 0x5C, 0x00}, CompactCodeChar(0x5C), 0},
      {"escaped prefix is a single byte", {0x5C, 0x7F, 0x5C, 0x00}, "\\", 0},
      {"backslash before the NUL", {0x7F, 'a', 0x5C, 0x00}, "a|\\", 0},
      {"backslash at the end of the bytes", {0x5C}, "\\", 0},
      {"lead byte before the NUL is dropped", {0x7F, 'a', 0x88, 0x00, 0x03}, "a", 1},
      {"lead byte at the end is dropped", {0x7F, 'a', 0x88}, "a", 0},
      {"end of the bytes ends the text", {0x7F, 'a', 0x7F}, "a", 0},
      {"trail byte 0x5C stays in its pair", {0x83, 0x5C, 0x00}, "\x83\x5C", 0},
  };
  for (const Case& c : cases) {
    // No case expects -1, so a count that was not written shows up.
    int32_t left = -1;
    EXPECT_EQ(ReadSegment(c.bytes, &left), c.chars) << c.what;
    EXPECT_EQ(left, c.left) << c.what;
  }
}

TEST(TextStreamReaderTest, ShortOperandsEndTheStream) {
  const uint8_t bytes[] = {0x11, 0x01, 0x02, 0x03};
  CTextStreamReader r(bytes, sizeof bytes);
  uint8_t code = 0;
  ASSERT_TRUE(r.ReadCode(code));
  uint32_t v = 0;
  // Three bytes are left for a four-byte operand. The reader goes to the end, so the remainder
  // can't be taken for codes.
  EXPECT_FALSE(r.ReadU32(v));
  EXPECT_TRUE(r.AtEnd());
  EXPECT_FALSE(r.ReadCode(code));

  // A voice name stops at its NUL, at its limit or at the end.
  const uint8_t names[] = {'a', 'b', 0, 'c', 'd', 'e', 'f'};
  CTextStreamReader n(names, sizeof names);
  // Room for the largest limit used, 4, and the closing NUL.
  char name[5];
  EXPECT_EQ(n.ReadName(name, 4), 2);
  EXPECT_STREQ(name, "ab");
  // The NUL after "ab" was consumed with that name, so this one starts at 'c' and stops at its
  // limit, leaving 'f' for the next call.
  EXPECT_EQ(n.ReadName(name, 3), 3);
  EXPECT_STREQ(name, "cde");
  EXPECT_EQ(n.ReadName(name, 4), 1);
  EXPECT_TRUE(n.AtEnd());
}

TEST(TextStreamReaderTest, WordLookAheadStopsAtSpacesAndTheEnd) {
  const uint8_t bytes[] = {0x7F, ' ', 0x7F, 'a', 0x7F, 'b', 0x7F, ' ', 0x7F, 'c'};
  CTextStreamReader r(bytes, sizeof bytes);
  TextStreamChar c;
  ASSERT_TRUE(r.PeekChar(c));
  EXPECT_EQ(c.raw, ' ');
  char word[8];
  // The look-ahead starts behind the peeked space and consumes nothing: once the space is taken,
  // 'a' is still the next character.
  EXPECT_EQ(r.PeekWord(word, 7), 2);
  EXPECT_STREQ(word, "ab");
  r.TakeChar();
  r.SkipSpaces();
  ASSERT_TRUE(r.PeekChar(c));
  EXPECT_STREQ(c.bytes, "a");
  const uint8_t cut[] = {0x7F, ' ', 0x7F};  // a prefix with nothing after it
  CTextStreamReader t(cut, sizeof cut);
  ASSERT_TRUE(t.PeekChar(c));
  EXPECT_EQ(t.PeekWord(word, 7), 0);
}

TEST(TextStreamReaderTest, TheWriterRoundTripsThroughTheOneTable) {
  // Every character the table holds, a pair outside it, half-width text and a backslash.
  std::string text;
  // Starts at 1, since a 0 byte ends the text.
  for (int code = 1; code < kCompactCodeCount; ++code) text += CompactCodeChar(uint8_t(code));
  // Split so that the hex escape doesn't take in the letters a and b, which are hex digits too.
  text += "\x88\xA4" "ab\\c";
  CompiledText compiled;
  std::string error;
  ASSERT_TRUE(CompileText(text, compiled, error)) << error;
  ASSERT_GE(compiled.stream.size(), 2u);
  EXPECT_EQ(compiled.stream.front(), 0xFF);
  // Drops the 0xFF that opens the text, because ReadSegment starts in text mode.
  std::vector<uint8_t> segment(compiled.stream.begin() + 1, compiled.stream.end());
  std::string joined;
  for (char ch : ReadSegment(segment))
    if (ch != '|') joined += ch;
  EXPECT_EQ(joined, text);
  // Codes 0x5C and 0x7F never appear as compact codes: their characters go as pairs.
  EXPECT_EQ(FindCompactCode(uint8_t(CompactCodeChar(0x5C)[0]), uint8_t(CompactCodeChar(0x5C)[1])),
            -1);
}

TEST(TextStreamWriterTest, CodesByName) {
  CompiledText t = CompileTextUtf8("{speaker 3}{print 3}「あ」{wait}{number 7 2 1}{voice V01}{lf}A");
  // The meaning of a byte depends on the mode: the first 0x02 is the compact character inside the
  // text, the second, after the NUL, is the wait code. The speaker number takes four bytes, lowest
  // first.
  const std::vector<uint8_t> expected = {
      0x11, 3, 0, 0, 0, 0x04, 3, 0xFF, 0x81, 0x75, 0x02, 0x81, 0x76, 0x00, 0x02,
      0x0A, 7, 0, 2, 1, 0x13, 'V', '0', '1', 0, 0x06, 0xFF, 0x7F, 'A', 0x00};
  EXPECT_EQ(t.stream, expected);
  // The log keeps the text and the line feed but none of the other codes.
  EXPECT_EQ(t.log, Utf8ToSjis("「あ」\nA"));
  CompiledText out;
  std::string error;
  EXPECT_FALSE(CompileText("{colour 1 2}", out, error));
  EXPECT_FALSE(CompileText("{wait", out, error));
}

}  // namespace
