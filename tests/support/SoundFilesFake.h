// An in-memory file source for the sound players: effect, voice and music files by name (ASCII
// letters folded), music parts as memory files or as windows onto a file on disk, with counts
// of what the players asked for.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "sound/SoundFiles.h"

class CMemorySoundFiles : public CSoundFiles {
 public:
  uint8_t* LoadEffectFile(const char* name, uint32_t& size) override;
  uint8_t* LoadVoiceFile(const char* name, uint32_t& size) override;
  bool OpenMusicSources(MusicSourceDesc& intro, MusicSourceDesc& loop) override;
  void CloseMusicSources(MusicSourceDesc& intro, MusicSourceDesc& loop) override;

  // A music part read through a window [offset, offset + length) of a file on disk, as a
  // pack entry is.
  struct DiskWindow {
    std::string path;
    uint64_t offset = 0;
    uint64_t length = 0;
  };

  std::map<std::string, std::vector<uint8_t>> effects, voices, music;
  std::map<std::string, DiskWindow> musicOnDisk;
  std::map<std::string, int> effectLoads, voiceLoads;
  int musicOpens = 0;
  int musicCloses = 0;

 private:
  bool OpenPart(MusicSourceDesc& part);
};
