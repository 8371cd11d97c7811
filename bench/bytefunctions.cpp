// CopyBytes and ZeroBytes over one 800x600 32-bit picture, against memcpy / memset of the
// same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/ByteFunctions.h"

namespace {
// Compares the project's byte routines with the C library on buffers of 1,920,000 bytes. Buffers
// are allocated and filled before the timed loop, so only the copying or clearing is measured.
// Each loop hands its destination to DoNotOptimize so that the work is not removed as unused. The
// byte totals reported at the end let the results be read as throughput.
constexpr size_t kPicture = 800 * 600 * 4;

void BM_CopyBytes(benchmark::State& state) {
  std::vector<uint8_t> src(kPicture, 7), dst(kPicture);
  for (auto _ : state) {
    CopyBytes(dst.data(), src.data(), kPicture);
    benchmark::DoNotOptimize(dst.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kPicture);
}

void BM_Memcpy(benchmark::State& state) {
  std::vector<uint8_t> src(kPicture, 7), dst(kPicture);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), kPicture);
    benchmark::DoNotOptimize(dst.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kPicture);
}

// Row by row with an odd length, as decoders copy 3-byte rows.
void BM_CopyBytesRows(benchmark::State& state) {
  std::vector<uint8_t> src(kPicture, 7), dst(kPicture);
  // A row is 2397 bytes, and rows are packed without padding, so their start alignment changes
  // from row to row. All 600 rows take 1,438,200 bytes and fit in the buffers.
  const size_t row = 799 * 3;
  for (auto _ : state) {
    for (size_t y = 0; y < 600; ++y) CopyBytes(dst.data() + y * row, src.data() + y * row, row);
    benchmark::DoNotOptimize(dst.data());
  }
  // Counts the bytes really copied, which is less than kPicture, so the throughput stays
  // comparable with the whole-picture benches.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * row * 600);
}

void BM_ZeroBytes(benchmark::State& state) {
  std::vector<uint8_t> dst(kPicture, 1);
  for (auto _ : state) {
    ZeroBytes(dst.data(), kPicture);
    benchmark::DoNotOptimize(dst.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kPicture);
}

void BM_Memset(benchmark::State& state) {
  std::vector<uint8_t> dst(kPicture, 1);
  for (auto _ : state) {
    std::memset(dst.data(), 0, kPicture);
    benchmark::DoNotOptimize(dst.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kPicture);
}
}  // namespace

BENCHMARK(BM_CopyBytes);
BENCHMARK(BM_Memcpy);
BENCHMARK(BM_CopyBytesRows);
BENCHMARK(BM_ZeroBytes);
BENCHMARK(BM_Memset);
