// The description of a block of sound samples, as a WAVE file's "fmt " chunk holds it, with
// little-endian readers and writers of that chunk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The wave chunks and samples are read with these.
#include "platform/ByteOrder.h"

inline constexpr uint16_t kWaveFormatPcm = 1;
inline constexpr uint16_t kWaveFormatMsAdpcm = 2;
inline constexpr uint16_t kWaveFormatImaAdpcm = 0x11;

struct WaveFormat {
  uint16_t formatTag = 0;
  uint16_t channels = 0;
  uint32_t samplesPerSec = 0;
  uint32_t avgBytesPerSec = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
  uint16_t cbSize = 0;
  std::vector<uint8_t> extra;  // the cbSize bytes after the 18-byte header (codec parameters)

  // A PCM format of 1 or 2 channels, 8 or 16 bits, a non-zero rate and a matching block
  // alignment: what the mixer can play.
  bool IsPlayablePcm() const;
};

// A PCM format with the usual derived fields.
WaveFormat MakePcmFormat(uint32_t rate, uint16_t channels, uint16_t bits);

// Reads a "fmt " chunk body of `size` bytes. Bytes missing from the 18-byte header read as
// zero (a short chunk is zero-extended); `extra` takes at most cbSize bytes, as far as the
// chunk holds them.
void ReadWaveFormat(const uint8_t* data, size_t size, WaveFormat& out);

// Writes the chunk body: 16 bytes for PCM, 18 + extra bytes otherwise.
std::vector<uint8_t> WriteWaveFormat(const WaveFormat& format);
