// Loading an 800x600 PXQ picture (scrambled and plain) against libpng decoding the same PNG alone.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cmath>
#include <random>
#include <vector>

#include "graphics/ImageDecoder.h"
#include "tools/lib/PngWriter.h"
#include "tools/lib/PxqWriter.h"
#include "tools/lib/PxmWriter.h"

namespace {

// Times turning a picture file in memory into pixels by three routes. The libpng and PXQ benches
// start from the same PNG, so the gap between them is what the PXQ route adds. The PXM bench uses
// its own picture of one byte per pixel with a palette, so its time is not directly comparable.
// Input files are built before the timed loops.
constexpr int32_t kW = 800, kH = 600;

// A picture with smooth shading, edges and some grain, like a background with a character.
const std::vector<uint8_t>& Png() {
  // Built once, on the first call, and shared by later callers.
  static std::vector<uint8_t> png = [] {
    std::vector<uint8_t> bgra(static_cast<size_t>(kW) * kH * 4);
    // The fixed seed gives the same grain, and so the same PNG input, on every run.
    std::mt19937 rng(1);
    for (int32_t y = 0; y < kH; ++y) {
      for (int32_t x = 0; x < kW; ++x) {
        uint8_t* p = &bgra[(static_cast<size_t>(y) * kW + x) * 4];
        double r = std::hypot(x - 400.0, y - 300.0);
        // Stays between 28 and 235 (128 ± 100 plus 0 to 7), so the cast never wraps.
        p[0] = static_cast<uint8_t>(128 + 100 * std::sin(x / 40.0) + rng() % 8);
        p[1] = static_cast<uint8_t>(y * 255 / kH);
        p[2] = static_cast<uint8_t>(r < 200 ? 230 - r / 2 : 40 + rng() % 4);
        // Opaque inside radius 180, then falling by 6 per pixel (135 at radius 200), and fully
        // transparent from 220 on.
        p[3] = static_cast<uint8_t>(r < 180 ? 255 : r < 220 ? 255 - (r - 180) * 6 : 0);
      }
    }
    std::vector<uint8_t> out;
    WritePng(kW, kH, bgra.data(), PngKind::kRgba, false, out);
    return out;
  }();
  return png;
}

void BM_LibpngAlone(benchmark::State& state) {
  const auto& png = Png();
  std::vector<uint8_t> pixels(static_cast<size_t>(kW) * kH * 4);
  for (auto _ : state) {
    png_image image{};
    // The simplified libpng interface requires the version to be set before reading begins.
    image.version = PNG_IMAGE_VERSION;
    png_image_begin_read_from_memory(&image, png.data(), png.size());
    // Set between the two calls because the first fills in the file's own format; changing it asks
    // the second to convert to BGRA.
    image.format = PNG_FORMAT_BGRA;
    png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(BM_LibpngAlone)->Unit(benchmark::kMillisecond);

void BM_PxqLoad(benchmark::State& state) {
  PxqWriteOptions options;
  // The argument comes from the registration below: 0 runs the plain file, 1 the scrambled one.
  if (state.range(0)) {
    options.scramble0 = 0x12345678;
    options.scramble1 = 0x9ABCDEF0;
  }
  options.withParts = true;
  options.parts.assign(40, ImagePartEntry{1, 2, 3, 4, 5, 6});
  std::vector<uint8_t> file = WritePxq(Png(), options);
  CImageDecoder decoder;
  for (auto _ : state) {
    auto s = decoder.DecodePxq(file.data(), file.size());
    benchmark::DoNotOptimize(s.get());
  }
}
BENCHMARK(BM_PxqLoad)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PxmLoad(benchmark::State& state) {
  std::vector<uint8_t> pixels(static_cast<size_t>(kW) * kH);
  // Mixes a slow ramp with 50-pixel column steps: i = 850 gives 22 + 1 = 23.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>((i / 37 + i % kW / 50) & 0xFF);
  std::vector<uint8_t> palette(1024, 7);
  std::vector<uint8_t> file = WritePxm(kW, kH, palette.data(), pixels.data());
  CImageDecoder decoder;
  for (auto _ : state) {
    auto s = decoder.LoadTaggedImage(file.data(), file.size());
    benchmark::DoNotOptimize(s.get());
  }
  // Counts decoded pixels, 480,000 bytes per pass, not the size of the file.
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(pixels.size()));
}
BENCHMARK(BM_PxmLoad)->Unit(benchmark::kMillisecond);

}  // namespace
