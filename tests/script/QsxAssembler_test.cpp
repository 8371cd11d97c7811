// The scenario assembler: encodings it writes and the errors it reports.
#include <gtest/gtest.h>

#include "platform/ShiftJis.h"
#include "tools/lib/QsxAssembler.h"

namespace {

// Assembles a snippet and returns only its body, without header or scrambling. The encoding test
// compares these bytes with hand-written ones, the error test calls the assembler directly, and
// the last test encodes a hand-filled image to pin the header layout.
std::vector<uint8_t> Body(const std::string& source) {
  QsxImage image;
  std::string error;
  EXPECT_TRUE(AssembleQsx(source, image, error)) << error;
  return image.body;
}

TEST(QsxAssembler, Encodings) {
  struct Case {
    // An instruction is an opcode byte, a length that counts itself and the opcode, then operands:
    // 2 + 2 + 4 gives 8 in the first row. Values keep 30 bits, with the kind in the top two.
    // Labels are stored as table indices: y sits at offset 6 but is written as 0.
    const char* source;
    std::vector<uint8_t> body;
  } cases[] = {
      {"set u16:0x102 v:-1", {65, 8, 2, 1, 0xFF, 0xFF, 0xFF, 0x3F}},
      {"65 var:5", {65, 6, 5, 0, 0, 0x80}},
      {"65 rnd:6", {65, 6, 6, 0, 0, 0x40}},
      {"65 rndvar:6", {65, 6, 6, 0, 0, 0xC0}},
      {"2 name:\"AB\"", {2, 5, 'A', 'B', 0}},
      {"2 str:\"A\\x82\" cr", {2, 5, 'A', 0x82, 13}},
      {"halt hdr3", {255, 0x80, 3}},
      {"halt len:9", {255, 9}},
      {"x:\ngoto @x", {4, 4, 0, 0}},
      {".bytes 01 fe", {1, 0xFE}},
      // Names of the opcode table, in any case; rows not built yet have names too.
      {"SetupVram v:1", {80, 6, 1, 0, 0, 0}},
      {"fillrect", {88, 2}},
      {"PlayVoice u8:1", {119, 3, 1}},
      {"JumpIfFlagClear u16:1 @y\ny:", {59, 6, 1, 0, 0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(Body(c.source), c.body) << c.source;
  std::vector<uint8_t> text = Body("43 text:\"日本\"");
  std::string sjis = Utf8ToSjis("日本");
  ASSERT_EQ(text.size(), 2 + sjis.size() + 1);
  EXPECT_EQ(std::string(text.begin() + 2, text.end() - 1), sjis);
}

TEST(QsxAssembler, Errors) {
  // 536870912 is 2^29, one more than a signed 30-bit value can hold.
  for (const char* source : {"goto @nowhere", "frobnicate", "SetupVramX", "256", "set v:536870912",
                             "2 name:\"open", "x:\nx:", "65 q:1", ".type strange"}) {
    QsxImage image;
    std::string error;
    EXPECT_FALSE(AssembleQsx(source, image, error)) << source;
    EXPECT_FALSE(error.empty()) << source;
  }
}

TEST(QsxAssembler, HeaderAndScrambling) {
  QsxImage image;
  image.type = 0x9597;
  image.messageCount = 0x01020304;
  image.labels = {0};
  image.body = {0x01, 0x80};
  std::vector<uint8_t> file = EncodeQsx(image);
  std::vector<uint8_t> expected = {16, 0, 0, 0, 0x95, 0x97, 0, 0, 4, 3, 2, 1,
                                   0, 0, 0, 0, 0x04, 0x02};  // rotated left by 2
  EXPECT_EQ(file, expected);
}

}  // namespace
