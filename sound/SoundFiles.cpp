/*
 * Answers each request for a file with nothing; closing music sources still drops the handles they
 * hold.
 */
#include "sound/SoundFiles.h"

uint8_t* CNoSoundFiles::LoadEffectFile(const char*, uint32_t& size) {
  size = 0;
  return nullptr;
}

uint8_t* CNoSoundFiles::LoadVoiceFile(const char*, uint32_t& size) {
  size = 0;
  return nullptr;
}

bool CNoSoundFiles::OpenMusicSources(MusicSourceDesc&, MusicSourceDesc&) { return false; }

void CNoSoundFiles::CloseMusicSources(MusicSourceDesc& intro, MusicSourceDesc& loop) {
  intro.handle.reset();
  loop.handle.reset();
}

// One shared object, made on the first call; callers must not delete it.
CSoundFiles* NoSoundFiles() {
  static CNoSoundFiles none;
  return &none;
}
