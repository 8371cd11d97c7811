// The vectorised row kernels against plain per-pixel loops on random data, at every length and
// alignment a row can have.
#include "graphics/SurfaceKernels.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

std::vector<uint8_t> RandomBytes(std::mt19937& rng, size_t n) {
  std::vector<uint8_t> v(n);
  for (auto& b : v) b = static_cast<uint8_t>(rng());
  return v;
}

using BlendFn = void (*)(uint8_t*, const uint8_t*, const uint8_t*, size_t);

// The widest form the processor runs, and the SSE2 form every x86-64 processor runs.
class BlendKernel : public ::testing::TestWithParam<BlendFn> {};

TEST_P(BlendKernel, MatchesFormulaForEveryLengthAndOffset) {
  BlendFn blend = GetParam();
  std::mt19937 rng(7);
  for (size_t count = 0; count < 70; ++count) {
    for (size_t offset = 0; offset < 4; ++offset) {
      auto src = RandomBytes(rng, (count + offset) * 4);
      auto dst = RandomBytes(rng, (count + offset) * 4);
      auto alpha = RandomBytes(rng, count + offset);
      // Runs of fully transparent and fully opaque pixels take their own paths.
      for (size_t i = 0; i < alpha.size(); ++i) {
        if (i % 9 < 4) alpha[i] = 0;
        else if (i % 9 == 5) alpha[i] = 255;
      }
      auto expected = dst;
      for (size_t i = offset; i < count + offset; ++i) {
        unsigned a = alpha[i];
        if (a == 0) continue;
        for (int k = 0; k < 4; ++k)
          expected[i * 4 + k] = static_cast<uint8_t>((src[i * 4 + k] * a + dst[i * 4 + k] * (256 - a)) >> 8);
      }
      blend(dst.data() + offset * 4, src.data() + offset * 4, alpha.data() + offset, count);
      ASSERT_EQ(dst, expected) << "count " << count << " offset " << offset;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, BlendKernel, ::testing::Values(&BlendRowAlpha, &BlendRowAlphaSse2));

TEST(SurfaceKernels, FillXorAndOrMatchPlainLoops) {
  std::mt19937 rng(11);
  for (size_t count = 0; count < 40; ++count) {
    uint32_t value = rng();
    auto row = RandomBytes(rng, count * 4 + 8);
    auto filled = row, xored = row;
    FillRow32(filled.data() + 4, value, count);
    XorRow32(xored.data() + 4, value, count);
    for (size_t i = 0; i < row.size(); ++i) {
      bool inside = i >= 4 && i < 4 + count * 4;
      uint8_t v = static_cast<uint8_t>(value >> (8 * ((i - 4) & 3)));
      ASSERT_EQ(filled[i], inside ? v : row[i]);
      ASSERT_EQ(xored[i], inside ? static_cast<uint8_t>(row[i] ^ v) : row[i]);
    }
    auto a = RandomBytes(rng, count), b = RandomBytes(rng, count);
    auto ored = a;
    OrBytes(ored.data(), b.data(), count);
    for (size_t i = 0; i < count; ++i) ASSERT_EQ(ored[i], a[i] | b[i]);
  }
}

}  // namespace
