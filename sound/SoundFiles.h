// Seam: where the sound players get their files. The effect and voice players take whole files,
// the music stream takes read handles into the music archive. The do-nothing object finds
// nothing, so players without a file source simply play nothing; the program's adapter reads the
// archive sets of the main window.
#pragma once

#include <cstdint>

#include "sound/SoundSources.h"

class CSoundFiles {
 public:
  virtual ~CSoundFiles() = default;

  // The whole file `name`, or null (size 0). The bytes stay owned by the source and are valid
  // until its next load.
  virtual uint8_t* LoadEffectFile(const char* name, uint32_t& size) = 0;
  virtual uint8_t* LoadVoiceFile(const char* name, uint32_t& size) = 0;
  // Opens the intro (when it has a name) and the loop part of a piece of music: each gets a
  // handle of its own and the range of its bytes. True when the loop part is open.
  virtual bool OpenMusicSources(MusicSourceDesc& intro, MusicSourceDesc& loop) = 0;
  virtual void CloseMusicSources(MusicSourceDesc& intro, MusicSourceDesc& loop) = 0;
};

// The do-nothing source: no file exists. A source that has only some kinds of file derives
// from it.
class CNoSoundFiles : public CSoundFiles {
 public:
  uint8_t* LoadEffectFile(const char* name, uint32_t& size) override;
  uint8_t* LoadVoiceFile(const char* name, uint32_t& size) override;
  bool OpenMusicSources(MusicSourceDesc& intro, MusicSourceDesc& loop) override;
  void CloseMusicSources(MusicSourceDesc& intro, MusicSourceDesc& loop) override;
};
CSoundFiles* NoSoundFiles();
