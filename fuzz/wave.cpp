// Sound files from outside: WAVE parsing, the channel reader and whole-file loads (Ogg Vorbis,
// PCM, IMA and MS ADPCM) into a channel of a sound manager on the null sink; and the same
// bytes read as the saved sound state of a game.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "sound/AudioSystem.h"
#include "sound/SoundSaveState.h"
#include "sound/WaveParser.h"

namespace {

class CFuzzHost : public CNoSoundHost {
 public:
  uint8_t GetEffectLevel() const override { return 255; }
  uint8_t GetVoiceLevel() const override { return 255; }
  uint8_t GetMusicLevel() const override { return 255; }
};

CAudioSystem* Audio() {
  static CFuzzHost host;
  static CAudioSystem* audio = [] {
    CAudioDevice::SetSinkKind(AudioSinkKind::Null);
    auto* a = new CAudioSystem(&host);
    a->Init(nullptr);
    return a;
  }();
  return audio;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WaveInfo info;
  if (ParseWaveImage(data, size, info)) {
    volatile uint8_t sink = 0;
    if (info.dataSize) sink = data[info.dataOffset + info.dataSize - 1];
    (void)sink;
  }
  WaveFormat format;
  const uint8_t* pcm = nullptr;
  uint32_t pcmSize = 0;
  if (ReadRiffWave(data, size, format, &pcm, &pcmSize) && pcmSize) {
    volatile uint8_t sink = pcm[pcmSize - 1];
    (void)sink;
  }
  // The same bytes as a saved sound state: every name must end inside its field.
  SoundSaveState state;
  if (ReadSoundSaveState(data, size, state)) {
    size_t total = std::strlen(state.musicIntro) + std::strlen(state.musicLoop);
    for (const char* name = state.loopingEffects; *name; name += std::strlen(name) + 1) {
      total += std::strlen(name);
      if (name + std::strlen(name) + 1 >= state.loopingEffects + sizeof state.loopingEffects) break;
    }
    volatile size_t sink = total;
    (void)sink;
  }
  CAudioSystem* audio = Audio();
  if (audio->LoadSound(data, static_cast<uint32_t>(size), 3) == 1) {
    CSoundManager* manager = audio->GetSoundManager();
    manager->Play(3, 0, 0);
    manager->GetDevice()->Advance(5);
    // Looping too: the mixer wraps sounds of any length and rate.
    manager->Play(3, 1, 0);
    manager->GetDevice()->Advance(5);
    manager->ReleaseChannel(3);
  }
  return 0;
}
