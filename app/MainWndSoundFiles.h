// The sound players' files in the running game: effect and voice files whole from the main
// window's effect and voice archive sets, music parts as read handles into its music archive.
#pragma once

#include "sound/SoundFiles.h"

class CMainWndSoundFiles final : public CSoundFiles {
 public:
  uint8_t* LoadEffectFile(const char* name, uint32_t& size) override;
  uint8_t* LoadVoiceFile(const char* name, uint32_t& size) override;
  bool OpenMusicSources(MusicSourceDesc& intro, MusicSourceDesc& loop) override;
  void CloseMusicSources(MusicSourceDesc& intro, MusicSourceDesc& loop) override;
};

// The one file source of the program's sound manager.
CSoundFiles* GetMainWndSoundFiles();
