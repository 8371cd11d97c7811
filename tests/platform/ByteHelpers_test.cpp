// Byte copies, little-endian values and rectangle arithmetic shared by every folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "platform/ByteFunctions.h"
#include "platform/ByteOrder.h"
#include "platform/PlatformTypes.h"

// Checks the byte copy, zero fill, little-endian access and rectangle helpers at the edges where
// they could go wrong. The memory tests surround their target with 0xEE guard bytes and use odd
// offsets, so a write outside the range shows up as a changed guard. The rectangle test is a table
// of results and expected values, compared edge by edge.
TEST(ByteFunctions, CopyAndZeroEveryLength) {
  uint8_t src[40];
  for (int i = 0; i < 40; ++i) src[i] = static_cast<uint8_t>(i + 1);
  // Lengths 0 to 9 take in the empty copy and both sides of 4 and 8 bytes.
  for (size_t n = 0; n <= 9; ++n) {
    uint8_t dst[40];
    // The source holds only 1 to 40, so a stray copied byte cannot pass for 0xEE.
    std::memset(dst, 0xEE, sizeof dst);
    CopyBytes(dst + 1, src, n);  // unaligned destination
    for (size_t i = 0; i < n; ++i) EXPECT_EQ(dst[1 + i], src[i]);
    EXPECT_EQ(dst[1 + n], 0xEE) << n;
    ZeroBytes(dst + 1, n);
    for (size_t i = 0; i < n; ++i) EXPECT_EQ(dst[1 + i], 0);
    EXPECT_EQ(dst[1 + n], 0xEE) << n;
    EXPECT_EQ(dst[0], 0xEE);
  }
}

TEST(ByteOrder, ValuesAreStoredLowByteFirstAtAnyAddress) {
  uint8_t b[7] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
  WriteLe32(b + 1, 0x80FF0102u);  // odd address
  EXPECT_EQ(std::memcmp(b, "\xEE\x02\x01\xFF\x80\xEE", 6), 0);
  EXPECT_EQ(ReadLe32(b + 1), 0x80FF0102u);
  // The top bit is set, so the signed read must come out negative.
  EXPECT_EQ(ReadLeI32(b + 1), int32_t(0x80FF0102u));
  WriteLe16(b + 5, 0xFF80);
  EXPECT_EQ(b[5], 0x80);
  EXPECT_EQ(b[6], 0xFF);
  EXPECT_EQ(ReadLe16(b + 5), 0xFF80);
  EXPECT_EQ(ReadLeI16(b + 5), -128);
}

TEST(Rect, ArithmeticSaturatesAtTheInt32Range) {
  struct Case {
    const char* what;
    PlatformRect got;
    PlatformRect want;
  };
  // When an edge saturates, the opposite one still moves in full, so the size may change:
  // offsetting right = INT32_MAX - 5 by 10 stops at INT32_MAX, while left goes from 0 to 10.
  const Case cases[] = {
      {"plain offset", RectOffset({1, 2, 3, 4}, 10, -10), {11, -8, 13, -6}},
      {"offset past the top", RectOffset({0, 0, INT32_MAX - 5, 10}, 10, 0),
       {10, 0, INT32_MAX, 10}},
      {"offset past the bottom", RectOffset({INT32_MIN + 1, INT32_MIN, 0, 0}, -5, INT32_MIN),
       {INT32_MIN, INT32_MIN, -5, INT32_MIN}},
      {"size", RectFromSize(5, 6, 7, 8), {5, 6, 12, 14}},
      {"size past the top", RectFromSize(INT32_MAX - 1, 0, INT32_MAX, 1),
       {INT32_MAX - 1, 0, INT32_MAX, 1}},
      {"negative size past the bottom", RectFromSize(INT32_MIN + 1, 0, -9, 1),
       {INT32_MIN + 1, 0, INT32_MIN, 1}},
      {"intersection", RectIntersection({0, 0, 10, 10}, {5, -5, 20, 7}), {5, 0, 10, 7}},
      {"disjoint intersection is all zeros",
       RectIntersection({0, 0, 10, 10}, {20, 20, 30, 30}), {}},
      {"touching edges share nothing", RectIntersection({0, 0, 10, 10}, {10, 0, 20, 10}), {}},
      {"inverted input", RectIntersection({10, 10, 0, 0}, {0, 0, 20, 20}), {}},
      {"extreme input",
       RectIntersection({INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, {-3, -4, 5, 6}),
       {-3, -4, 5, 6}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.got.left, c.want.left) << c.what;
    EXPECT_EQ(c.got.top, c.want.top) << c.what;
    EXPECT_EQ(c.got.right, c.want.right) << c.what;
    EXPECT_EQ(c.got.bottom, c.want.bottom) << c.what;
  }
}
