// The mixer's hot loop: one second of 44100 Hz output from 41 playing channels of mixed
// formats, against a memcpy of the bytes those channels hold for that second. Real time
// allows 1000 ms per iteration; the goal is under 10 ms (1% of a core).
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/AudioDevice.h"

namespace {

constexpr uint32_t kRate = 44100;
constexpr int kChannels = 41;

struct MixScene {
  MixScene() {
    CAudioDevice::SetSinkKind(AudioSinkKind::Null);
    device.reset(CAudioDevice::Create(kRate));
    // Mostly 16-bit stereo at the output rate, with the resampled and 8-bit forms mixed in.
    const WaveFormat forms[] = {MakePcmFormat(44100, 2, 16), MakePcmFormat(22050, 1, 16),
                                MakePcmFormat(44100, 1, 8), MakePcmFormat(22050, 2, 16)};
    for (int c = 0; c < kChannels; ++c) {
      const WaveFormat& f = forms[c % 4];
      CAudioBuffer* b = device->CreateBuffer(f, f.avgBytesPerSec * 2, 0);
      uint8_t *p1, *p2;
      uint32_t n1, n2;
      b->Lock(0, 0, &p1, &n1, &p2, &n2);
      for (uint32_t i = 0; i < n1; ++i) p1[i] = static_cast<uint8_t>(i * 37 + c);
      b->SetVolume(-600 - 10 * c);
      b->Play(true);
      bytesPerSecond += f.avgBytesPerSec;
      buffers.emplace_back(b);
    }
  }
  std::unique_ptr<CAudioDevice> device;
  std::vector<std::unique_ptr<CAudioBuffer>> buffers;
  size_t bytesPerSecond = 0;
};

void BM_Mix41ChannelsOneSecond(benchmark::State& state) {
  MixScene scene;
  std::vector<int16_t> out(kRate * 2);
  for (auto _ : state) {
    scene.device->Render(out.data(), kRate);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * scene.bytesPerSecond);
}
BENCHMARK(BM_Mix41ChannelsOneSecond)->Unit(benchmark::kMillisecond);

void BM_MemcpySameBytes(benchmark::State& state) {
  MixScene scene;
  std::vector<uint8_t> from(scene.bytesPerSecond, 1), to(scene.bytesPerSecond);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::DoNotOptimize(to.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * scene.bytesPerSecond);
}
BENCHMARK(BM_MemcpySameBytes)->Unit(benchmark::kMillisecond);

}  // namespace
