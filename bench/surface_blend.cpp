// Copy, blend and fill of a whole 800x600 layer, beside a memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "graphics/DibSurface.h"

namespace {

// Times whole-layer surface operations against a memcpy of 800 * 600 * 4 = 1920000 bytes. Layer
// prepares the pictures before timing, with or without an alpha plane, and each loop then repeats
// one operation on the same surfaces. ClobberMemory makes the compiler treat the written pixels as
// used, so the work is not dropped.
constexpr int32_t kW = 800, kH = 600;
constexpr int64_t kBytes = int64_t{kW} * kH * 4;

// A fixed seed gives the same noise on each run, so times stay comparable; callers pass different
// seeds to get different pictures.
std::unique_ptr<CDibSurface> Layer(uint32_t seed, bool alpha) {
  auto s = std::make_unique<CDibSurface>();
  s->Create32Bit(kW, kH);
  std::mt19937 rng(seed);
  for (int32_t y = 0; y < kH; ++y)
    for (int32_t x = 0; x < kW * 4; ++x) s->GetRow(y)[x] = static_cast<uint8_t>(rng());
  if (alpha) {
    s->AllocAlpha(kW, kH, false);
    // Every alpha value, no transparent runs: the blend's full cost.
    for (int32_t i = 0; i < kW * kH; ++i) s->GetAlpha()[i] = static_cast<uint8_t>(1 + rng() % 255);
  }
  return s;
}

void BM_Memcpy(benchmark::State& state) {
  std::vector<uint8_t> a(kBytes, 1), b(kBytes, 2);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), kBytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(BM_Memcpy);

void BM_Blit(benchmark::State& state) {
  auto src = Layer(1, false), dst = Layer(2, false);
  for (auto _ : state) {
    dst->Blit({0, 0}, *src, {0, 0, kW, kH});
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(BM_Blit);

void BM_BlitWithinLayer(benchmark::State& state) {
  auto s = Layer(3, false);
  for (auto _ : state) {
    // Source and target overlap: rows 0 to 598 move down to rows 1 to 599 of the same layer, so
    // the copy has to keep rows it has yet to read.
    s->Blit({0, 1}, *s, {0, 0, kW, kH - 1});
    benchmark::ClobberMemory();
  }
  // One row fewer is copied than in the other benchmarks: 800 * 599 * 4 = 1916800 bytes.
  state.SetBytesProcessed(state.iterations() * int64_t{kW} * (kH - 1) * 4);
}
BENCHMARK(BM_BlitWithinLayer);

void BM_AlphaBlend(benchmark::State& state) {
  // Only the source has an alpha plane here; BM_BlitAlphaBothPlanes covers a target that has one
  // too.
  auto src = Layer(4, true), dst = Layer(5, false);
  for (auto _ : state) {
    dst->AlphaBlendFrom(0, 0, kW, kH, *src, 0, 0);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(BM_AlphaBlend);

void BM_BlitAlphaBothPlanes(benchmark::State& state) {
  auto src = Layer(6, true), dst = Layer(7, true);
  for (auto _ : state) {
    // Made anew in each iteration, so every call starts at 0, 0 even if it changes the point.
    SurfacePoint p{0, 0};
    dst->BlitAlpha(p, *src, {0, 0, kW, kH}, nullptr);
    benchmark::ClobberMemory();
  }
  // Counts colour bytes only; the 480000 bytes of each alpha plane are left out.
  state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(BM_BlitAlphaBothPlanes);

void BM_Fill(benchmark::State& state) {
  auto s = Layer(8, true);
  for (auto _ : state) {
    s->Fill(1, 2, 3, 4);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(BM_Fill);

void BM_InvertRect(benchmark::State& state) {
  auto s = Layer(9, false);
  for (auto _ : state) {
    s->InvertRect({0, 0, kW, kH}, 1, 2, 3);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(BM_InvertRect);

void BM_StretchToThumbnail(benchmark::State& state) {
  auto src = Layer(10, false);
  CDibSurface thumb;
  // 112x84 keeps the 4:3 shape of the layer, about 7.14 source pixels to one in both directions.
  thumb.Create32Bit(112, 84);
  for (auto _ : state) {
    thumb.StretchFrom(*src, {0, 0, kW, kH}, {0, 0, 112, 84});
    benchmark::ClobberMemory();
  }
  // The rate counts the source bytes read from, not the 112 * 84 * 4 = 37632 bytes of the
  // thumbnail.
  state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(BM_StretchToThumbnail);

}  // namespace
