// Decoding an 800x600 24 fps AVI (MPEG-4 pictures with PCM sound, as ffmpeg writes it) and
// scaling every picture to the 800x600 window, as the movie's decoding thread does. The counter
// core_share is the part of one core this takes at the movie's own speed (it must stay at 0.25
// or below); the memcpy bench beside it copies the same picture bytes.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "SoundBenchFiles.h"
#include "platform/File.h"
#include "sound/AviDecoder.h"

namespace {

constexpr int kSeconds = 4;
constexpr int kFps = 24;

// Made once with ffmpeg: its moving test picture and a tone.
std::vector<uint8_t> MovieFile() {
  std::string dir = "/tmp/qv-bench-" + std::to_string(getuid());
  std::string avi = dir + "/movie800.avi";
  if (!RunBenchTool({"mkdir", "-p", dir})) return {};
  if (!RunBenchTool({"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                     "testsrc=size=800x600:rate=24:duration=" + std::to_string(kSeconds), "-f", "lavfi", "-i",
                     "sine=frequency=440:sample_rate=44100:duration=" + std::to_string(kSeconds), "-c:v",
                     "mpeg4", "-q:v", "4", "-c:a", "pcm_s16le", "-f", "avi", avi}))
    return {};
  return ReadBenchFile(avi);
}

void BM_DecodeAndScaleAvi800x600(benchmark::State& state) {
  static const std::vector<uint8_t> bytes = MovieFile();
  if (bytes.empty()) {
    state.SkipWithError("ffmpeg missing");
    return;
  }
  size_t frames = 0;
  std::vector<AviVideoFrame> video;
  std::vector<int16_t> audio;
  for (auto _ : state) {
    auto file = std::make_unique<CMemFile>();
    file->Attach(bytes.data(), static_cast<uint32_t>(bytes.size()));
    CAviDecoder decoder;
    if (!decoder.Open(std::move(file), nullptr)) {
      state.SkipWithError("the movie does not open");
      return;
    }
    decoder.SetVideoOutput(800, 600);
    decoder.SetAudioOutput(44100);
    while (decoder.Step(video, audio) == AviStep::kData) {
      frames += video.size();
      video.clear();
      audio.clear();
    }
    frames += video.size();
    video.clear();
  }
  state.SetItemsProcessed(static_cast<int64_t>(frames));
  // Seconds of work per second of movie.
  state.counters["core_share"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kSeconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DecodeAndScaleAvi800x600)->Unit(benchmark::kMillisecond);

void BM_MemcpyAvi800x600Pictures(benchmark::State& state) {
  std::vector<uint8_t> from(800 * 600 * 4, 7), to(from.size());
  for (auto _ : state) {
    for (int i = 0; i < kSeconds * kFps; ++i) std::memcpy(to.data(), from.data(), from.size());
    benchmark::DoNotOptimize(to.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kSeconds * kFps * from.size());
}
BENCHMARK(BM_MemcpyAvi800x600Pictures)->Unit(benchmark::kMillisecond);

}  // namespace
