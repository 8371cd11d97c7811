// Every form of the whole-surface blend rows against the plain per-pixel formulas.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "graphics/BlendKernels.h"

namespace {

// Random rows are blended once by the kernel under test and once by a scalar loop written out in
// the test, for each form, row length and opacity. Whole buffers are compared, so bytes the
// formula leaves alone must stay unchanged too. A form must pass IsBlendFormAvailable before it is
// called, because the processor may lack its instructions.
const BlendForm kForms[] = {BlendForm::kPlain, BlendForm::kSse2, BlendForm::kAvx2, BlendForm::kAvx512};
// Around every vector width and its tails.
const size_t kCounts[] = {0, 1, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 32, 33, 47, 64, 65, 100, 800};

std::vector<uint8_t> Random(size_t n, std::mt19937& rng) {
  std::vector<uint8_t> v(n);
  for (auto& b : v) b = static_cast<uint8_t>(rng());
  return v;
}

TEST(BlendKernels, ConstantMixEveryFormGivesTheFormula) {
  std::mt19937 rng(11);
  for (BlendForm form : kForms) {
    if (!IsBlendFormAvailable(form)) continue;
    for (size_t count : kCounts)
      for (uint32_t a : {0u, 1u, 127u, 128u, 200u, 254u, 255u}) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(form) << " " << count << " " << a);
        const auto src = Random(count * 4, rng);
        auto dst = Random(count * 4, rng), expect = dst;
        // Each product is shifted on its own before the sum. With both bytes 255 and a = 128 this
        // gives 127 + 126 = 253, where shifting the sum would give 254. The fourth byte is kept.
        for (size_t i = 0; i < count; ++i)
          for (int c = 0; c < 3; ++c)
            expect[i * 4 + c] =
                static_cast<uint8_t>((src[i * 4 + c] * a >> 8) + (expect[i * 4 + c] * (255 - a) >> 8));
        MixRowConstant(dst.data(), src.data(), count, static_cast<uint8_t>(a), form);
        ASSERT_EQ(dst, expect);
      }
  }
}

TEST(BlendKernels, AlphaBlendAtAnOpacityEveryFormGivesTheFormula) {
  std::mt19937 rng(12);
  for (BlendForm form : kForms) {
    if (!IsBlendFormAvailable(form)) continue;
    for (size_t count : kCounts)
      for (uint32_t opacity : {0u, 1u, 2u, 128u, 200u, 254u, 255u}) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(form) << " " << count << " " << opacity);
        const auto src = Random(count * 4, rng);
        auto alpha = Random(count, rng);
        // Transparent runs the wide forms jump over, and the ends of the range.
        for (size_t i = 0; i < count; ++i) {
          // Pixels 16 to 31 of every 48 turn transparent, but the later lines break the run: 21
          // becomes 255 and 22 becomes 1, so a block can't be skipped on its first pixels alone.
          if ((i / 16) % 3 == 1) alpha[i] = 0;
          if (i % 7 == 0) alpha[i] = 255;
          if (i % 11 == 0) alpha[i] = 1;
        }
        auto dst = Random(count * 4, rng), expect = dst;
        for (size_t i = 0; i < count; ++i) {
          // The division rounds down, so alpha 1 at opacity 254 becomes 0 and the pixel keeps all
          // four bytes, including the fourth, which a blended pixel has cleared.
          const uint32_t a = alpha[i] * opacity / 255;
          if (a == 0) continue;
          for (int c = 0; c < 3; ++c)
            expect[i * 4 + c] = static_cast<uint8_t>((src[i * 4 + c] * a + expect[i * 4 + c] * (255 - a)) >> 8);
          expect[i * 4 + 3] = 0;
        }
        BlendRowAlphaOpacity(dst.data(), src.data(), alpha.data(), count, static_cast<uint8_t>(opacity), form);
        ASSERT_EQ(dst, expect);
      }
  }
  // Unavailable forms are skipped silently above, so this makes sure that at least the plain one
  // was tested.
  EXPECT_TRUE(IsBlendFormAvailable(BlendForm::kPlain));
  EXPECT_TRUE(IsBlendFormAvailable(BestBlendForm()));
}

}  // namespace
