// Music files from outside as the stream player reads them: the first byte chooses whether the
// piece loops and whether the same bytes also serve as its intro; the rest is the file. Each
// input is opened, played and refilled across a wrap of the buffer on the null sink.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "sound/StreamPlayer.h"

namespace {

class CFuzzFiles : public CNoSoundFiles {
 public:
  bool OpenMusicSources(MusicSourceDesc& intro, MusicSourceDesc& loop) override {
    if (intro.name) Open(intro);
    Open(loop);
    return true;
  }
  std::vector<uint8_t> bytes;

 private:
  void Open(MusicSourceDesc& part) {
    auto file = std::make_unique<CMemFile>();
    file->Attach(bytes.data(), static_cast<uint32_t>(bytes.size()));
    part.handle = std::move(file);
    part.start = 0;
    part.end = bytes.size();
  }
};

struct Rig {
  CFuzzFiles files;
  std::unique_ptr<CAudioDevice> device;
  CStreamPlayer player;
  Rig() {
    CAudioDevice::SetSinkKind(AudioSinkKind::Null);
    device.reset(CAudioDevice::Create(8000));
    // A low output rate keeps the buffer and each refill small.
    player.Create(device.get(), 8000, 2, 16, &files, 1, false);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Rig* rig = new Rig;
  if (size < 1) return 0;
  rig->files.bytes.assign(data + 1, data + size);
  bool loop = data[0] & 1, intro = data[0] & 2;
  if (rig->player.Open(intro ? "intro" : nullptr, "loop")) {
    rig->player.Play(data[0] & 4 ? 300 : 0, loop ? 1 : 0);
    for (int i = 0; i < 5; ++i) {
      rig->device->Advance(3100);
      rig->player.ServiceRefills();
      rig->player.StepFade(i * 100u);
      rig->player.IsPlaying();
    }
    SoundSaveState state;
    rig->player.CaptureState(state);
  }
  rig->player.Stop(0);
  return 0;
}
