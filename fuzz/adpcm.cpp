// The IMA and MS ADPCM decoders over any bytes and block layouts, through the converter layer.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/AcmConverter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  // The first bytes choose the codec, channels, block alignment and the extra format bytes
  // (samples per block, MS ADPCM coefficients) taken from the input.
  WaveFormat f;
  f.formatTag = (data[0] & 0x80) ? kWaveFormatMsAdpcm : kWaveFormatImaAdpcm;
  f.channels = static_cast<uint16_t>(data[0] % 4);
  f.samplesPerSec = 22050;
  f.bitsPerSample = 4;
  f.blockAlign = ReadLe16(data + 1) % 2049;
  size_t extra = std::min<size_t>(data[3] % 64, size - 4);
  f.extra.assign(data + 4, data + 4 + extra);
  f.cbSize = static_cast<uint16_t>(extra);
  const uint8_t* body = data + 4 + extra;
  size_t bodySize = size - 4 - extra;
  std::vector<uint8_t> out;
  WaveFormat pcm;
  if (AcmSuggestPcmFormat(f, pcm) && AcmConvertToPcm(f, body, bodySize, out)) {
    // Never more than four output bytes per input byte, plus the header samples of a block.
    if (out.size() > bodySize * 4 + 4 * size_t{f.channels}) __builtin_trap();
  }
  std::vector<int16_t> samples;
  DecodeImaAdpcm(body, bodySize, f.channels, f.blockAlign, 0, samples);
  return 0;
}
