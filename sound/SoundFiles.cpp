#include "sound/SoundFiles.h"

namespace {

class CNoSoundFiles : public CSoundFiles {
 public:
  uint8_t* LoadEffectFile(const char*, uint32_t& size) override {
    size = 0;
    return nullptr;
  }
  uint8_t* LoadVoiceFile(const char*, uint32_t& size) override {
    size = 0;
    return nullptr;
  }
  bool OpenMusicSources(MusicSourceDesc&, MusicSourceDesc&) override { return false; }
  void CloseMusicSources(MusicSourceDesc& intro, MusicSourceDesc& loop) override {
    intro.handle.reset();
    loop.handle.reset();
  }
};

}  // namespace

CSoundFiles* NoSoundFiles() {
  static CNoSoundFiles none;
  return &none;
}
