/*
 * Checks and builds wave formats and converts them to and from the bytes of a "fmt " chunk.
 * Reading tolerates short chunks, and writing takes the length of the codec bytes from the vector
 * that holds them.
 */
#include "platform/AudioFormat.h"

#include <algorithm>

bool WaveFormat::IsPlayablePcm() const {
  return formatTag == kWaveFormatPcm && (channels == 1 || channels == 2) &&
         (bitsPerSample == 8 || bitsPerSample == 16) && samplesPerSec > 0 &&
         blockAlign == channels * bitsPerSample / 8;
}

WaveFormat MakePcmFormat(uint32_t rate, uint16_t channels, uint16_t bits) {
  WaveFormat f;
  f.formatTag = kWaveFormatPcm;
  f.channels = channels;
  f.samplesPerSec = rate;
  f.bitsPerSample = bits;
  f.blockAlign = static_cast<uint16_t>(channels * bits / 8);
  f.avgBytesPerSec = rate * f.blockAlign;
  return f;
}

void ReadWaveFormat(const uint8_t* data, size_t size, WaveFormat& out) {
  uint8_t head[18] = {};
  // Copying into a zeroed header lets the fixed offsets below be read whatever the size; a 16-byte
  // chunk gets a cbSize of 0.
  std::copy_n(data, std::min<size_t>(size, sizeof head), head);
  out = WaveFormat{};
  out.formatTag = ReadLe16(head);
  out.channels = ReadLe16(head + 2);
  out.samplesPerSec = ReadLe32(head + 4);
  out.avgBytesPerSec = ReadLe32(head + 8);
  out.blockAlign = ReadLe16(head + 12);
  out.bitsPerSample = ReadLe16(head + 14);
  // PCM has no codec bytes, so whatever follows its 16 bytes is ignored and `extra` stays empty.
  out.cbSize = out.formatTag == kWaveFormatPcm ? 0 : ReadLe16(head + 16);
  if (size > 18 && out.cbSize > 0) {
    size_t n = std::min<size_t>(out.cbSize, size - 18);
    out.extra.assign(data + 18, data + 18 + n);
  }
}

std::vector<uint8_t> WriteWaveFormat(const WaveFormat& f) {
  bool pcm = f.formatTag == kWaveFormatPcm;
  std::vector<uint8_t> out(pcm ? 16 : 18 + f.extra.size());
  WriteLe16(&out[0], f.formatTag);
  WriteLe16(&out[2], f.channels);
  WriteLe32(&out[4], f.samplesPerSec);
  WriteLe32(&out[8], f.avgBytesPerSec);
  WriteLe16(&out[12], f.blockAlign);
  WriteLe16(&out[14], f.bitsPerSample);
  if (!pcm) {
    // The stored count comes from `extra`, not from cbSize, so it matches the bytes written after
    // it.
    WriteLe16(&out[16], static_cast<uint16_t>(f.extra.size()));
    std::copy(f.extra.begin(), f.extra.end(), out.begin() + 18);
  }
  return out;
}
