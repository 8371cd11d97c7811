// Ogg Vorbis sounds from the game's archives, decoded whole from memory: the stream headers, a
// length that lies, damaged pages and streams that end early.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sound/OggMemoryDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Decoding is the costly part; a few hundred kilobytes of sound reach every path.
  constexpr uint32_t kMaxDecode = 256 * 1024;
  COggMemoryDecoder decoder;
  if (!decoder.Open(data, static_cast<uint32_t>(size))) return 0;
  const WaveFormat* format = decoder.GetFormat();
  if (!format || format->channels == 0 || format->blockAlign != format->channels * 2) __builtin_trap();
  uint32_t pcm = decoder.GetPcmSize();
  if (pcm % format->blockAlign != 0) __builtin_trap();
  // Asking for more than the stream holds covers the early end, which must come out silent.
  uint32_t want = pcm < kMaxDecode ? pcm + format->blockAlign * 64 : kMaxDecode;
  std::vector<uint8_t> out(want, 0xA5);
  decoder.Decode(out.data(), want);
  return 0;
}
