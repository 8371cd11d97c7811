// The per-frame kernels against plain per-byte loops of their formulas, over row lengths that
// exercise both the vector steps and the tails.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "graphics/EffectKernels.h"

namespace {

// Most tests here fill rows with random bytes, work out the expected row with a scalar loop, run
// the kernel on the same input and compare whole buffers. Where a kernel leaves some bytes alone,
// the destination starts random and is copied into the expectation first, so a stray write shows
// up as a mismatch. Each test seeds its own generator with a constant, so a failure repeats with
// the same data. The rule tables are checked at chosen entries with fixed values instead.
std::vector<uint8_t> RandomBytes(size_t n, std::mt19937& rng) {
  std::vector<uint8_t> v(n);
  for (auto& b : v) b = static_cast<uint8_t>(rng());
  return v;
}

// Counts are pixels, so colour rows hold four times as many bytes, while a weight row holds one
// byte per pixel. 5, 13 and 37 leave a remainder after groups of four or eight.
const size_t kCounts[] = {1, 2, 3, 4, 5, 7, 8, 13, 16, 37, 800};

}  // namespace

TEST(EffectKernels, CrossfadeMatchesTablesOfTheLevel) {
  std::mt19937 rng(1);
  for (size_t count : kCounts)
    for (uint32_t level : {0u, 1u, 2u, 127u, 128u, 200u, 254u, 255u})
      for (uint32_t parity : {0u, 1u}) {
        auto oldPx = RandomBytes(count * 4, rng), newPx = RandomBytes(count * 4, rng);
        auto dst = RandomBytes(count * 4, rng), expect = dst;
        uint8_t f[256], g[256];
        for (uint32_t i = 0; i < 256; ++i) {
          f[i] = static_cast<uint8_t>(i * level / 255);
          // Taking the rest from i rather than rounding a second product makes f[i] + g[i] equal
          // i, so equal old and new pixels pass through unchanged: at level 128, 200 splits into
          // 100 and 100.
          g[i] = static_cast<uint8_t>(i - f[i]);
        }
        for (size_t i = 0; i < count; ++i)
          if ((i & 1) == parity)
            for (int c = 0; c < 3; ++c) expect[i * 4 + c] = static_cast<uint8_t>(g[oldPx[i * 4 + c]] + f[newPx[i * 4 + c]]);
        CrossfadeRow(dst.data(), oldPx.data(), newPx.data(), count, level, parity);
        ASSERT_EQ(dst, expect) << count << " " << level << " " << parity;
      }
}

TEST(EffectKernels, ColourFadeMatchesChannelTables) {
  std::mt19937 rng(2);
  for (size_t count : kCounts)
    for (uint32_t level : {0u, 1u, 100u, 254u, 255u})
      for (uint32_t parity : {0u, 1u}) {
        const uint8_t r = static_cast<uint8_t>(rng()), g = static_cast<uint8_t>(rng()), b = static_cast<uint8_t>(rng());
        auto pic = RandomBytes(count * 4, rng);
        auto dst = RandomBytes(count * 4, rng), expect = dst;
        const uint8_t colour[3] = {b, g, r};
        // Pixels of the other parity, and the fourth byte of every pixel, keep their random start
        // values. Both products are summed before the one division: picture 200, colour 100 and
        // level 100 give 35500 / 255 = 139.
        for (size_t i = 0; i < count; ++i)
          if ((i & 1) == parity)
            for (int c = 0; c < 3; ++c)
              expect[i * 4 + c] = static_cast<uint8_t>((pic[i * 4 + c] * level + colour[c] * (255 - level)) / 255);
        FadeColorRow(dst.data(), pic.data(), count, level, r, g, b, parity);
        ASSERT_EQ(dst, expect) << count << " " << level;
      }
}

TEST(EffectKernels, ConstantBlendShiftsEachProductAndKeepsTheFourthByte) {
  std::mt19937 rng(3);
  for (size_t count : kCounts)
    for (int alpha : {0, 1, 127, 128, 254, 255}) {
      auto src = RandomBytes(count * 4, rng);
      auto dst = RandomBytes(count * 4, rng), expect = dst;
      for (size_t i = 0; i < count; ++i)
        for (int c = 0; c < 3; ++c)
          expect[i * 4 + c] = static_cast<uint8_t>((src[i * 4 + c] * alpha >> 8) + (dst[i * 4 + c] * (255 - alpha) >> 8));
      BlendRowConstant(dst.data(), src.data(), count, static_cast<uint8_t>(alpha));
      ASSERT_EQ(dst, expect);
    }
  // White at 128 over black gives 127.
  uint8_t d[4] = {0, 0, 0, 9}, s[4] = {255, 255, 255, 255};
  BlendRowConstant(d, s, 1, 128);
  EXPECT_EQ(d[0], 127);
  EXPECT_EQ(d[3], 9);
}

TEST(EffectKernels, WeightedMixAndSelect) {
  std::mt19937 rng(4);
  for (size_t count : kCounts)
    for (bool exact : {false, true}) {
      auto n = RandomBytes(count * 4, rng), o = RandomBytes(count * 4, rng);
      auto w = RandomBytes(count, rng);
      for (size_t i = 0; i < count; i += 3) w[i] = (i & 1) ? 255 : 0;  // the ends appear
      std::vector<uint8_t> dst(count * 4), expect(count * 4), sel(count * 4), expectSel(count * 4);
      for (size_t i = 0; i < count; ++i)
        for (int c = 0; c < 4; ++c) {
          // Here the sum is shifted once, and the fourth byte is mixed like the others. Without
          // exact, weight 255 turns 200 into 199; exact returns the source byte at both ends.
          uint32_t v = (n[i * 4 + c] * w[i] + o[i * 4 + c] * (255 - w[i])) >> 8;
          if (exact && w[i] == 0) v = o[i * 4 + c];
          if (exact && w[i] == 255) v = n[i * 4 + c];
          expect[i * 4 + c] = static_cast<uint8_t>(v);
          expectSel[i * 4 + c] = w[i] ? n[i * 4 + c] : o[i * 4 + c];
        }
      MixRowWeighted(dst.data(), n.data(), o.data(), w.data(), count, exact);
      ASSERT_EQ(dst, expect);
      SelectRow(sel.data(), n.data(), o.data(), w.data(), count);
      ASSERT_EQ(sel, expectSel);
    }
}

TEST(EffectKernels, RuleTablesFollowTheModes) {
  uint8_t t[256];
  // Soft: mask 0 never moves; m'' + T clamped.
  BuildRuleSoftTable(t, -512, 0);
  EXPECT_EQ(t[0], 0);
  EXPECT_EQ(t[255], 0);
  BuildRuleSoftTable(t, 0, 0);
  EXPECT_EQ(t[200], 200);
  // The last argument 1 mirrors the mask, so 200 becomes 256 - 200 = 56.
  BuildRuleSoftTable(t, 0, 1);
  EXPECT_EQ(t[200], 56);
  BuildRuleSoftTable(t, 255, 0);
  EXPECT_EQ(t[1], 255);
  EXPECT_EQ(t[0], 0);
  // Hard: mask 255 (m' = 1) shows the new picture from T = 2; mask 1 (m' = 255) never.
  BuildRuleHardTable(t, 1, 0);
  EXPECT_EQ(t[255], 0);
  BuildRuleHardTable(t, 2, 0);
  EXPECT_EQ(t[255], 255);
  BuildRuleHardTable(t, 255, 0);
  EXPECT_EQ(t[1], 0);
  EXPECT_EQ(t[0], 0);
  // Timed, D = 200, S = 4: mask 255 fades over 4..204 ms, mask 1 over 1020..1220 ms.
  struct {
    int32_t elapsed;
    uint8_t m;
    uint8_t w;
  } cases[] = {{3, 255, 0}, {4, 255, 0}, {104, 255, 127}, {204, 255, 255}, {1019, 1, 0},
               {1120, 1, 127}, {1220, 1, 255}, {0, 0, 0}, {200, 0, 255}};
  for (auto c : cases) {
    // A nonzero mask m starts at (256 - m) * S ms and its weight grows as (elapsed - start) * 255
    // / D, held to 0..255: 100 ms into the fade gives 25500 / 200 = 127. Mask 0 starts at once and
    // is full at 200 ms, unlike in the soft and hard tables.
    BuildRuleTimedTable(t, c.elapsed, 200, 4, 0);
    EXPECT_EQ(t[c.m], c.w) << c.elapsed << " " << int(c.m);
  }
}
