// Opens an AVI movie from arbitrary bytes (read through a memory file, as the player reads a file
// on disk) and decodes it at a small picture size with its sound resampled.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/File.h"
#include "sound/AviDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  auto file = std::make_unique<CMemFile>();
  file->Attach(data, static_cast<uint32_t>(size));
  CAviDecoder decoder;
  if (!decoder.Open(std::move(file), nullptr)) return 0;
  decoder.SetVideoOutput(48, 36);
  decoder.SetAudioOutput(22050);
  std::vector<AviVideoFrame> video;
  std::vector<int16_t> audio;
  for (int i = 0; i < 200; ++i) {
    video.clear();
    audio.clear();
    if (decoder.Step(video, audio) != AviStep::kData) break;
  }
  return 0;
}
