// The whole-frame blends of the display (constant mix, alpha plane at an opacity) in each of their
// forms, beside a memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "graphics/BlendKernels.h"
#include "graphics/Display.h"

namespace {

// Times whole-frame blends two ways: through the CDisplay surface calls, and row by row in a
// chosen kernel form. Each blend case builds its own Frame before the timed loop, so filling the
// pictures is not measured. The loop then blends the same source into the same destination again
// and again, without refilling it. Every case reports the same byte count per iteration, so the
// rates can be compared directly with each other and with the memcpy.
constexpr int32_t kW = 800, kH = 600;
// One frame's pixels, 800 * 600 * 4 = 1,920,000 bytes, counted once although a blend also reads
// the destination; the alpha plane is left out.
constexpr int64_t kBytes = int64_t{kW} * kH * 4;

struct Frame {
  Frame() {
    src.Create32Bit(kW, kH);
    dst.Create32Bit(kW, kH);
    // The alpha plane is separate from the 32-bit pixels, one byte per pixel. The fill below uses
    // 1 + rng() % 255, which gives 1 to 255 and never 0.
    src.AllocAlpha(kW, kH, false);
    // The fixed seed gives every case and every run the same pixels.
    std::mt19937 rng(7);
    for (int32_t y = 0; y < kH; ++y)
      for (int32_t x = 0; x < kW * 4; ++x) {
        src.GetRow(y)[x] = static_cast<uint8_t>(rng());
        dst.GetRow(y)[x] = static_cast<uint8_t>(rng());
      }
    // Every alpha value, no transparent runs to skip: the blend's full cost.
    for (int32_t i = 0; i < kW * kH; ++i) src.GetAlpha()[i] = static_cast<uint8_t>(1 + rng() % 255);
  }
  CDibSurface src, dst;
};

void BM_MemcpyFrame(benchmark::State& state) {
  std::vector<uint8_t> a(kBytes, 1), b(kBytes, 2);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), kBytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(BM_MemcpyFrame);

void BM_BlendSurfaces(benchmark::State& state) {
  Frame f;
  for (auto _ : state) {
    // The weight 128 here and the opacity 200 in the alpha case are repeated in the row-form
    // cases, so the two levels do the same arithmetic.
    CDisplay::BlendSurfaces(&f.src, 0, 0, kW, kH, &f.dst, 0, 0, 128, nullptr, nullptr);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(BM_BlendSurfaces);

void BM_AlphaBlendSurfaces(benchmark::State& state) {
  Frame f;
  for (auto _ : state) {
    CDisplay::AlphaBlendSurfaces(&f.src, 0, 0, kW, kH, &f.dst, 0, 0, 200, nullptr, nullptr);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(BM_AlphaBlendSurfaces);

// The row forms over the same frame: 0 plain, 1 SSE2, 2 AVX2.
void BM_MixRowForm(benchmark::State& state) {
  const auto form = static_cast<BlendForm>(state.range(0));
  // Checked before the Frame is built, so a processor without this form reports a skipped case and
  // never enters the kernel.
  if (!IsBlendFormAvailable(form)) return state.SkipWithError("form not available");
  Frame f;
  for (auto _ : state) {
    for (int32_t y = 0; y < kH; ++y) MixRowConstant(f.dst.GetRow(y), f.src.GetRow(y), kW, 128, form);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(BM_MixRowForm)->DenseRange(0, 2);

void BM_AlphaRowForm(benchmark::State& state) {
  const auto form = static_cast<BlendForm>(state.range(0));
  if (!IsBlendFormAvailable(form)) return state.SkipWithError("form not available");
  Frame f;
  for (auto _ : state) {
    // Alpha rows are packed without padding, so row y starts at y * kW: row 2 begins at byte 1600.
    for (int32_t y = 0; y < kH; ++y)
      BlendRowAlphaOpacity(f.dst.GetRow(y), f.src.GetRow(y), f.src.GetAlpha() + static_cast<size_t>(y) * kW, kW,
                           200, form);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(BM_AlphaRowForm)->DenseRange(0, 2);

}  // namespace
