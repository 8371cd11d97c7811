// The sound part of a saved game (641 bytes in the slot record): the music that plays and the
// looping effects, so that a loaded game can start them again.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr size_t kSoundSaveStateSize = 641;

struct SoundSaveState {
  char musicIntro[64] = {};       // intro part of the music, empty when none
  char musicLoop[64] = {};        // loop part, empty when no music plays
  uint8_t musicLooping = 0;       // 1 when the music plays looping
  char loopingEffects[512] = {};  // NUL-terminated names one after the other, then an empty one
};

// Writes the 641 bytes of `state` to `out`.
void WriteSoundSaveState(const SoundSaveState& state, uint8_t* out);

// Reads a saved state from `size` bytes; false when fewer than 641. Every name comes back
// terminated within its field, whatever the bytes held.
bool ReadSoundSaveState(const uint8_t* data, size_t size, SoundSaveState& state);
