/*
 * Fetches sound files from the host's archive sets. Effects and voices are loaded whole through
 * one helper, while each music part gets its own handle and byte range for streaming.
 */
#include "sound/SoundSources.h"

#include "files/ArchiveSet.h"

namespace {

uint8_t* LoadFrom(CArchiveSet* set, const char* name, uint32_t& size) {
  size = 0;
  if (!set || !name || !*name) return nullptr;
  return set->LoadWhole(name, size);
}

bool OpenSource(CArchiveSet* set, MusicSourceDesc& source) {
  source.handle = set->OpenFileHandle(source.name);
  if (!source.handle || !source.handle->IsOpen()) {
    source.handle.reset();
    return false;
  }
  // The range starts wherever the new handle stands; its length comes from the set, so it is read
  // before the set opens another file.
  source.start = source.handle->GetPosition();
  source.end = source.start + set->GetSize();
  return true;
}

}  // namespace

uint8_t* LoadEffectFile(const CSoundHost& host, const char* name, uint32_t& size) {
  return LoadFrom(host.GetEffectArchive(), name, size);
}

uint8_t* LoadVoiceFile(const CSoundHost& host, const char* name, uint32_t& size) {
  return LoadFrom(host.GetVoiceArchive(), name, size);
}

bool OpenMusicSources(const CSoundHost& host, MusicSourceDesc& intro, MusicSourceDesc& loop) {
  CArchiveSet* set = host.GetMusicArchive();
  if (!set) return false;
  // A false return can leave the intro open, so the caller closes both parts after a failure.
  if (intro.name && *intro.name && !OpenSource(set, intro)) return false;
  if (!loop.name || !*loop.name) return false;
  return OpenSource(set, loop);
}

void CloseMusicSources(MusicSourceDesc& intro, MusicSourceDesc& loop) {
  intro.handle.reset();
  loop.handle.reset();
}
