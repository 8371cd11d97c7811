#include "sound/SoundSaveState.h"

#include <cstring>

void WriteSoundSaveState(const SoundSaveState& s, uint8_t* out) {
  std::memcpy(out, s.musicIntro, 64);
  std::memcpy(out + 64, s.musicLoop, 64);
  out[128] = s.musicLooping;
  std::memcpy(out + 129, s.loopingEffects, 512);
}

bool ReadSoundSaveState(const uint8_t* data, size_t size, SoundSaveState& s) {
  if (!data || size < kSoundSaveStateSize) return false;
  std::memcpy(s.musicIntro, data, 64);
  std::memcpy(s.musicLoop, data + 64, 64);
  s.musicLooping = data[128];
  std::memcpy(s.loopingEffects, data + 129, 512);
  // A damaged save must not send a reader of the names past their fields.
  s.musicIntro[63] = 0;
  s.musicLoop[63] = 0;
  s.loopingEffects[510] = 0;
  s.loopingEffects[511] = 0;
  return true;
}
