// The sample game's sounds, made here in code as 16-bit PCM WAVE files: two music loops, the
// effects, the interface sounds the screens play and the voice lines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SampleSound {
  std::string pack;  // "WMSC" music, "SE" effects, "VOICE" voices
  std::string name;  // the file name in its pack
  std::vector<uint8_t> bytes;
};

std::vector<SampleSound> MakeSampleSounds();
