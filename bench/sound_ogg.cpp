// Decoding a 30-second Ogg Vorbis voice whole into memory, as a voice or effect load does; the
// file's duration (30 s) is the time real playback would allow.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "sound/OggMemoryDecoder.h"

extern char** environ;

namespace {

bool Run(std::vector<std::string> argv) {
  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  pid_t pid;
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
  int status = 0;
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A 30 s mono 22050 Hz voice-like file, made once with sox and oggenc.
std::vector<uint8_t> VoiceFile() {
  std::string dir = "/tmp/qv-bench-" + std::to_string(getuid());
  std::string wav = dir + "/voice.wav", ogg = dir + "/voice.ogg";
  if (!Run({"mkdir", "-p", dir})) return {};
  if (!Run({"sox", "-n", "-r", "22050", "-c", "1", "-b", "16", wav, "synth", "30", "pinknoise",
            "tremolo", "3", "80", "vol", "0.3"}))
    return {};
  if (!Run({"oggenc", "-Q", "-q", "3", "-o", ogg, wav})) return {};
  std::ifstream in(ogg, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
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
