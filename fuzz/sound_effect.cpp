// Effect and voice files from outside as the effect and voice players decode them whole: Ogg
// Vorbis, else a WAVE file (PCM or compressed), into a buffer that is then played on the null
// sink.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "sound/AcmMemoryDecoder.h"
#include "sound/EffectPlayer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CAudioDevice* device = [] {
    CAudioDevice::SetSinkKind(AudioSinkKind::Null);
    return CAudioDevice::Create(22050);
  }();
  uint32_t n = static_cast<uint32_t>(size);
  WaveFormat format;
  const uint8_t* pcm = nullptr;
  uint32_t pcmSize = 0;
  if (FindWaveChunks(data, n, &format, &pcm, &pcmSize) && pcmSize) {
    volatile uint8_t last = pcm[pcmSize - 1];
    (void)last;
  }
  std::unique_ptr<CAudioBuffer> buffer(DecodeSoundFile(device, data, n));
  if (buffer) {
    buffer->Play(true);
    device->Advance(20);
  }
  return 0;
}
