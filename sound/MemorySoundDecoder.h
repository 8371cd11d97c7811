// The one interface of the decoders that turn a sound file lying whole in memory into PCM: the
// effect and voice players try the Ogg Vorbis decoder first, then the WAVE decoder.
#pragma once

#include <cstdint>

#include "platform/AudioFormat.h"

class CMemorySoundDecoder {
 public:
  virtual ~CMemorySoundDecoder() = default;
  // False when the block is not of the decoder's kind. The block must stay valid until Decode.
  virtual bool Open(const void* data, uint32_t size) = 0;
  // The PCM format Decode delivers (valid after a successful Open).
  virtual const WaveFormat* GetFormat() = 0;
  // Bytes of PCM the file holds; 0 when unknown.
  virtual uint32_t GetPcmSize() = 0;
  // Writes `size` bytes of PCM to `destination`; what the file lacks is left silent. False for
  // a null destination, size 0 or a decoding error.
  virtual bool Decode(void* destination, uint32_t size) = 0;
};
