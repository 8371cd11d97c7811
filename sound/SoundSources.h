// Where the sound players get their files: whole effect and voice files from the effect and
// voice archive sets, and read handles into the music archive for the music stream.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/File.h"
#include "sound/SoundHost.h"

// The whole file `name` from the host's effect (voice) archive set, or null (size 0). The bytes
// stay owned by the set: valid until its next load.
uint8_t* LoadEffectFile(const CSoundHost& host, const char* name, uint32_t& size);
uint8_t* LoadVoiceFile(const CSoundHost& host, const char* name, uint32_t& size);

// One part of a piece of music: a read handle of its own (for the refill thread) limited to
// the file, and the range [start, end) of the file's bytes in that handle.
struct MusicSourceDesc {
  const char* name = nullptr;
  std::unique_ptr<CFile> handle;
  uint64_t start = 0;
  uint64_t end = 0;
};

// Opens the intro (when its name is given and not empty) and then the loop part in the host's
// music archive set. True when the loop part is open; a loop name that is missing or empty, or a
// part that cannot be opened, gives false.
bool OpenMusicSources(const CSoundHost& host, MusicSourceDesc& intro, MusicSourceDesc& loop);
// Closes the handles that are open.
void CloseMusicSources(MusicSourceDesc& intro, MusicSourceDesc& loop);
