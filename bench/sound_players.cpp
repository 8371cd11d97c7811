// The sound players' hot paths: how long Play takes before the first period can be mixed (one
// period of 1024 frames, 23 ms, is the budget), the refill thread's work for one quarter (3 s)
// of Ogg Vorbis music, and one second of the whole sound system (music, a voice and 8 effects:
// mixing, refills and fade steps) against the 1000 ms real time allows (the goal: under 1%,
// 10 ms). A memcpy of the bytes one second of that music holds stands beside them.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "SoundBenchFiles.h"
#include "platform/AudioDevice.h"
#include "sound/SoundManager.h"
#include "sound/StreamPlayer.h"

namespace {

constexpr uint32_t kRate = 44100;

// 20 s of stereo music-like sound as Ogg Vorbis, made once with sox and oggenc.
const std::vector<uint8_t>& MusicOgg() {
  static const std::vector<uint8_t> file = [] {
    std::string dir = "/tmp/qv-bench-" + std::to_string(getuid());
    std::string wav = dir + "/music.wav", ogg = dir + "/music.ogg";
    if (!RunBenchTool({"mkdir", "-p", dir}) ||
        !RunBenchTool({"sox", "-n",    "-r", "44100", "-c", "2",       "-b", "16", wav,   "synth",
                       "20",  "pluck", "C3", "pluck", "E3", "tremolo", "2",  "40", "vol", "0.4"}) ||
        !RunBenchTool({"oggenc", "-Q", "-q", "4", "-o", ogg, wav}))
      return std::vector<uint8_t>();
    return ReadBenchFile(ogg);
  }();
  return file;
}

// A short mono effect or voice as a PCM WAVE image.
std::vector<uint8_t> Wave(uint32_t frames) {
  std::vector<uint8_t> out(44 + frames * 2);
  std::memcpy(
      out.data(),
      "RIFF\0\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x44\xac\0\0\x88\x58\x01\0\x02\0\x10\0data", 40);
  WriteLe32(&out[4], static_cast<uint32_t>(out.size() - 8));
  WriteLe32(&out[40], frames * 2);
  for (uint32_t i = 0; i < frames; ++i)
    WriteLe16(&out[44 + 2 * i], static_cast<uint16_t>((i * 97) & 0x3FFF));
  return out;
}

class CBenchFiles : public CNoSoundFiles {
 public:
  uint8_t* LoadEffectFile(const char* name, uint32_t& size) override { return Find(name, size); }
  uint8_t* LoadVoiceFile(const char* name, uint32_t& size) override { return Find(name, size); }
  bool OpenMusicSources(MusicSourceDesc& intro, MusicSourceDesc& loop) override {
    (void)intro;
    uint32_t size = 0;
    uint8_t* data = Find(loop.name, size);
    if (!data) return false;
    auto file = std::make_unique<CMemFile>();
    file->Attach(data, size);
    loop.handle = std::move(file);
    loop.start = 0;
    loop.end = size;
    return true;
  }
  std::map<std::string, std::vector<uint8_t>> files;

 private:
  uint8_t* Find(const char* name, uint32_t& size) {
    auto it = files.find(name ? name : "");
    size = it == files.end() ? 0 : static_cast<uint32_t>(it->second.size());
    return it == files.end() ? nullptr : it->second.data();
  }
};

struct StreamRig {
  StreamRig() {
    CAudioDevice::SetSinkKind(AudioSinkKind::Null);
    device.reset(CAudioDevice::Create(kRate));
    files.files["music.ogg"] = MusicOgg();
    files.files["music.wav"] = Wave(kRate * 20);
    player.Create(device.get(), kRate, 2, 16, &files, 1, false);
  }
  CBenchFiles files;
  std::unique_ptr<CAudioDevice> device;
  CStreamPlayer player;
};

void BM_PlayToFirstPeriod(benchmark::State& state, const char* name) {
  if (MusicOgg().empty()) {
    state.SkipWithError("sox or oggenc missing");
    return;
  }
  StreamRig rig;
  std::vector<int16_t> period(1024 * 2);
  for (auto _ : state) {
    state.PauseTiming();
    rig.player.Open(nullptr, name);
    state.ResumeTiming();
    rig.player.Play(0, 1);
    rig.device->Render(period.data(), 1024);
    benchmark::DoNotOptimize(period.data());
  }
  state.counters["budget_ms"] = 1024.0 * 1000 / kRate;
}
BENCHMARK_CAPTURE(BM_PlayToFirstPeriod, ogg, "music.ogg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlayToFirstPeriod, pcm, "music.wav")->Unit(benchmark::kMillisecond);

// One quarter's refill (3 s of music) as the refill thread does it when a notification fires.
void BM_RefillThreeSecondsOfOgg(benchmark::State& state) {
  if (MusicOgg().empty()) {
    state.SkipWithError("sox or oggenc missing");
    return;
  }
  StreamRig rig;
  rig.player.Open(nullptr, "music.ogg");
  rig.player.Play(0, 1);
  for (auto _ : state) {
    state.PauseTiming();
    rig.device->Advance(3000);  // the play cursor passes a quarter
    state.ResumeTiming();
    rig.player.ServiceRefills();
  }
  state.counters["real_time_ms"] = 3000;
}
BENCHMARK(BM_RefillThreeSecondsOfOgg)->Unit(benchmark::kMillisecond);

// One second of the whole system: the mix of music, a voice and 8 effects, a third of a
// quarter's refill, and 25 fade steps of each player.
void BM_WholeSoundSystemOneSecond(benchmark::State& state) {
  if (MusicOgg().empty()) {
    state.SkipWithError("sox or oggenc missing");
    return;
  }
  CBenchFiles files;
  files.files["music.ogg"] = MusicOgg();
  files.files["voice.wav"] = Wave(kRate * 30);
  for (int i = 0; i < 8; ++i) files.files["se" + std::to_string(i)] = Wave(kRate / 2 + 1000 * i);
  CAudioDevice::SetSinkKind(AudioSinkKind::Null);
  CSoundManager sound(nullptr, &files);
  sound.SetPlayerThreads(false);
  sound.Init(kRate);
  sound.LoadChannel(static_cast<CFile*>(nullptr), 0, 33, "music.ogg");
  sound.Play(33, 1, 0);
  sound.PlayVoice("voice.wav");
  for (int i = 0; i < 8; ++i) sound.PlayEffect(("se" + std::to_string(i)).c_str(), 1, i ? 0 : 400);
  std::vector<int16_t> out(kRate * 2);
  uint32_t now = 0;
  for (auto _ : state) {
    sound.GetDevice()->Render(out.data(), kRate);
    for (int step = 0; step < 25; ++step) sound.StepPlayers(now += 40);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["real_time_ms"] = 1000;
}
BENCHMARK(BM_WholeSoundSystemOneSecond)->Unit(benchmark::kMillisecond);

// The bytes one second of that music holds, copied.
void BM_MemcpyOneSecondOfMusic(benchmark::State& state) {
  std::vector<uint8_t> from(kRate * 4), to(kRate * 4);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::DoNotOptimize(to.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * from.size());
}
BENCHMARK(BM_MemcpyOneSecondOfMusic);

}  // namespace
