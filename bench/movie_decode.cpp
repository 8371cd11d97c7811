// Decoding an 800x600 frame-movie key frame and a delta frame (the budget of a frame is 5 ms),
// beside a memcpy of the decoded bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "graphics/DibSurface.h"
#include "sound/MoviePlayer.h"
#include "tools/lib/RvmWriter.h"

namespace {

// Times the two frame decoders against a plain copy of one decoded picture. Each decoder benchmark
// encodes its input once before the timed loop, creates one 32-bit surface and decodes the same
// stream into it over and over. All three report kFrameBytes per iteration, so their rates compare
// decoded output, whatever the size of the encoded stream.
constexpr size_t kFrameBytes = size_t{rvm::kPixels} * 4;

void BM_FrameMemcpy(benchmark::State& state) {
  std::vector<uint8_t> from(kFrameBytes, 7), to(kFrameBytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), kFrameBytes);
    benchmark::DoNotOptimize(to.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFrameBytes));
}
BENCHMARK(BM_FrameMemcpy)->Unit(benchmark::kMillisecond);

void BM_KeyFrame(benchmark::State& state) {
  RvmPicture picture = RvmPatternPicture(5);
  std::vector<uint8_t> data = EncodeRvmPixels(picture.data(), picture.size());
  CDibSurface s;
  // Leaves before the timed loop, since the decoder needs a surface of the full frame size.
  if (!s.Create32Bit(rvm::kWidth, rvm::kHeight)) return state.SkipWithError("no surface");
  for (auto _ : state) {
    if (!DecodeRleFrame(s, data.data(), data.data() + data.size(), rvm::kWidth, rvm::kHeight))
      state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(s.GetBits());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFrameBytes));
}
BENCHMARK(BM_KeyFrame)->Unit(benchmark::kMillisecond);

// The stream holds the step from pattern 5 to pattern 6. The surface is not reset between
// iterations, so each decode starts from the pixels the previous one left.
void BM_DeltaFrame(benchmark::State& state) {
  RvmPicture base = RvmPatternPicture(5), next = RvmPatternPicture(6);
  std::vector<uint8_t> data = EncodeRvmDelta(next, base);
  CDibSurface s;
  if (!s.Create32Bit(rvm::kWidth, rvm::kHeight)) return state.SkipWithError("no surface");
  for (auto _ : state) {
    if (!DecodeDeltaFrame(s, data.data(), data.data() + data.size(), rvm::kWidth, rvm::kHeight))
      state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(s.GetBits());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFrameBytes));
}
BENCHMARK(BM_DeltaFrame)->Unit(benchmark::kMillisecond);

}  // namespace
