#include "app/MainWndSoundFiles.h"

#include "sound/SoundSources.h"

uint8_t* CMainWndSoundFiles::LoadEffectFile(const char* name, uint32_t& size) {
  return ::LoadEffectFile(name, size);
}

uint8_t* CMainWndSoundFiles::LoadVoiceFile(const char* name, uint32_t& size) {
  return ::LoadVoiceFile(name, size);
}

bool CMainWndSoundFiles::OpenMusicSources(MusicSourceDesc& intro, MusicSourceDesc& loop) {
  return ::OpenMusicSources(intro, loop);
}

void CMainWndSoundFiles::CloseMusicSources(MusicSourceDesc& intro, MusicSourceDesc& loop) {
  ::CloseMusicSources(intro, loop);
}

CSoundFiles* GetMainWndSoundFiles() {
  static CMainWndSoundFiles files;
  return &files;
}
