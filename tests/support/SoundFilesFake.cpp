/*
 * Serves sound files from maps that the test fills, and counts the requests, whether or not the
 * file is found. Names are folded by Key on lookup but not on insertion, so the maps must hold
 * their names already folded. Effects and voices go through Find; a music part goes through
 * OpenPart, which tries memory first and then disk.
 */
#include "SoundFilesFake.h"

#include <memory>

#include "platform/ShiftJis.h"

namespace {

std::string Key(const char* name) {
  // Null gives the empty key. ASCII "bgm" becomes "BGM", but in the pair 0x83 0x61 the second byte
  // stays, although alone it would be the letter a.
  std::string k = name ? name : "";
  for (size_t i = 0; i < k.size(); ++i) {
    uint8_t c = static_cast<uint8_t>(k[i]);
    if (IsShiftJisLeadByte(c))
      ++i;  // a double-byte character: its second byte is never folded
    else if (c >= 'a' && c <= 'z')
      k[i] = static_cast<char>(c - 32);
  }
  return k;
}

uint8_t* Find(std::map<std::string, std::vector<uint8_t>>& files, std::map<std::string, int>& loads,
              const char* name, uint32_t& size) {
  size = 0;
  auto it = files.find(Key(name));
  loads[Key(name)]++;
  if (it == files.end()) return nullptr;
  size = static_cast<uint32_t>(it->second.size());
  // The map's vector keeps the bytes, so the caller must not free them.
  return it->second.data();
}

}  // namespace

uint8_t* CMemorySoundFiles::LoadEffectFile(const char* name, uint32_t& size) {
  return Find(effects, effectLoads, name, size);
}

uint8_t* CMemorySoundFiles::LoadVoiceFile(const char* name, uint32_t& size) {
  return Find(voices, voiceLoads, name, size);
}

bool CMemorySoundFiles::OpenPart(MusicSourceDesc& part) {
  std::string key = Key(part.name);
  if (auto it = music.find(key); it != music.end()) {
    auto file = std::make_unique<CMemFile>();
    file->Attach(it->second.data(), static_cast<uint32_t>(it->second.size()));
    part.handle = std::move(file);
    part.start = 0;
    part.end = it->second.size();
    return true;
  }
  if (auto it = musicOnDisk.find(key); it != musicOnDisk.end()) {
    auto file = std::make_unique<CFile>();
    if (!file->OpenRead(it->second.path, true)) return false;
    file->SetWindow(it->second.offset, it->second.length);
    // Read after SetWindow, so both limits follow the position it leaves: from 200 with length 500
    // the end is 700.
    part.start = file->GetPosition();
    part.end = part.start + it->second.length;
    part.handle = std::move(file);
    return true;
  }
  return false;
}

bool CMemorySoundFiles::OpenMusicSources(MusicSourceDesc& intro, MusicSourceDesc& loop) {
  musicOpens++;
  // The intro may be unnamed, the loop may not; a named intro that can't be opened fails the whole
  // call.
  if (intro.name && *intro.name && !OpenPart(intro)) return false;
  if (!loop.name || !*loop.name) return false;
  return OpenPart(loop);
}

void CMemorySoundFiles::CloseMusicSources(MusicSourceDesc& intro, MusicSourceDesc& loop) {
  musicCloses++;
  intro.handle.reset();
  loop.handle.reset();
}
