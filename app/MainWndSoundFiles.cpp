/*
 * Forwards each request to the free function of the same name, adding the stored host where one is
 * taken; the leading :: is needed because the bare name would find the member itself.
 */
#include "app/MainWndSoundFiles.h"

#include "sound/SoundSources.h"

uint8_t* CMainWndSoundFiles::LoadEffectFile(const char* name, uint32_t& size) {
  return ::LoadEffectFile(m_host, name, size);
}

uint8_t* CMainWndSoundFiles::LoadVoiceFile(const char* name, uint32_t& size) {
  return ::LoadVoiceFile(m_host, name, size);
}

bool CMainWndSoundFiles::OpenMusicSources(MusicSourceDesc& intro, MusicSourceDesc& loop) {
  return ::OpenMusicSources(m_host, intro, loop);
}

void CMainWndSoundFiles::CloseMusicSources(MusicSourceDesc& intro, MusicSourceDesc& loop) {
  ::CloseMusicSources(intro, loop);
}
