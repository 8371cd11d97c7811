// The IMA ADPCM decoder over any bytes and block layouts, through the converter layer.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/AcmConverter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  // The first bytes choose the layout: channels, block alignment, samples per block.
  WaveFormat f;
  f.formatTag = kWaveFormatImaAdpcm;
  f.channels = static_cast<uint16_t>(data[0] % 4);
  f.samplesPerSec = 22050;
  f.bitsPerSample = 4;
  f.blockAlign = ReadLe16(data + 1) % 2049;
  f.extra = {data[3], data[4]};
  f.cbSize = 2;
  std::vector<uint8_t> out;
  WaveFormat pcm;
  if (AcmSuggestPcmFormat(f, pcm) && AcmConvertToPcm(f, data + 5, size - 5, out)) {
    // Never more than four output bytes per input byte, plus a header sample per block.
    if (out.size() > (size - 5) * 4 + 4 * size_t{f.channels}) __builtin_trap();
  }
  std::vector<int16_t> samples;
  DecodeImaAdpcm(data + 5, size - 5, f.channels, f.blockAlign, 0, samples);
  return 0;
}
