// Decoding a 30-second Ogg Vorbis voice whole into memory, as a voice or effect load does; the
// file's duration (30 s) is the time real playback would allow.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "SoundBenchFiles.h"
#include "sound/OggMemoryDecoder.h"

namespace {

// A 30 s mono 22050 Hz voice-like file, made once with sox and oggenc.
std::vector<uint8_t> VoiceFile() {
  std::string dir = "/tmp/qv-bench-" + std::to_string(getuid());
  std::string wav = dir + "/voice.wav", ogg = dir + "/voice.ogg";
  if (!RunBenchTool({"mkdir", "-p", dir})) return {};
  if (!RunBenchTool({"sox", "-n", "-r", "22050", "-c", "1", "-b", "16", wav, "synth", "30",
                     "pinknoise", "tremolo", "3", "80", "vol", "0.3"}))
    return {};
  if (!RunBenchTool({"oggenc", "-Q", "-q", "3", "-o", ogg, wav})) return {};
  return ReadBenchFile(ogg);
}

void BM_DecodeOggVoice30s(benchmark::State& state) {
  static const std::vector<uint8_t> file = VoiceFile();
  if (file.empty()) {
    state.SkipWithError("sox or oggenc missing");
    return;
  }
  std::vector<uint8_t> pcm;
  for (auto _ : state) {
    COggMemoryDecoder decoder;
    if (!decoder.Open(file.data(), static_cast<uint32_t>(file.size()))) {
      state.SkipWithError("not Ogg Vorbis");
      return;
    }
    pcm.resize(decoder.GetPcmSize());
    decoder.Decode(pcm.data(), static_cast<uint32_t>(pcm.size()));
    benchmark::DoNotOptimize(pcm.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * pcm.size());
  state.counters["audio_seconds"] = static_cast<double>(pcm.size()) / (22050 * 2);
}
BENCHMARK(BM_DecodeOggVoice30s)->Unit(benchmark::kMillisecond);

}  // namespace
