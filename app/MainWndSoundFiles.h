// The sound players' files in the running game: effect and voice files whole from the main
// window's effect and voice archive sets, music parts as read handles into its music archive,
// all reached through the window's sound host.
#pragma once

#include "sound/SoundFiles.h"
#include "sound/SoundHost.h"

class CMainWndSoundFiles final : public CSoundFiles {
 public:
  explicit CMainWndSoundFiles(const CSoundHost& host) : m_host(host) {}

  uint8_t* LoadEffectFile(const char* name, uint32_t& size) override;
  uint8_t* LoadVoiceFile(const char* name, uint32_t& size) override;
  bool OpenMusicSources(MusicSourceDesc& intro, MusicSourceDesc& loop) override;
  void CloseMusicSources(MusicSourceDesc& intro, MusicSourceDesc& loop) override;

 private:
  const CSoundHost& m_host;
};
