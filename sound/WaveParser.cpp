/*
 * Finds the format and the sample data in a RIFF WAVE image by walking its chunks, with two
 * readers of different strictness. ParseWaveImage goes through the whole RIFF chunk, rejects
 * overruns and works out a frame count; ReadRiffWave cuts any chunk to the bytes present and stops
 * once it has format and data. Both take the first chunk of a kind and ignore later ones.
 */
#include "sound/WaveParser.h"

#include <algorithm>
#include <cstring>

namespace {

bool IsId(const uint8_t* p, const char* id) { return std::memcmp(p, id, 4) == 0; }

}  // namespace

bool ParseWaveImage(const uint8_t* data, size_t size, WaveInfo& info) {
  info = WaveInfo{};
  if (!data || size < 12 || !IsId(data, "RIFF") || !IsId(data + 8, "WAVE")) return false;
  // Computed in 64 bits, so a claimed size near 4 GB cannot wrap to a small end.
  uint64_t riffEnd = std::min<uint64_t>(8 + uint64_t{ReadLe32(data + 4)}, size);
  bool haveFormat = false, haveData = false;
  // -1 means no "fact" chunk was met, which keeps a stored count of 0 distinct.
  int64_t sampleCount = -1;
  uint64_t at = 12;
  while (at + 8 <= riffEnd) {
    const uint8_t* head = data + at;
    uint64_t body = at + 8;
    uint64_t length = ReadLe32(head + 4);
    if (body + length > riffEnd) {
      // Files cut short are common; their sound is kept up to the cut. Any other chunk that
      // overruns means a damaged file.
      if (!IsId(head, "data") || haveData) return false;
      length = riffEnd - body;
    }
    if (IsId(head, "fmt ") && !haveFormat) {
      ReadWaveFormat(data + body, static_cast<size_t>(length), info.format);
      haveFormat = true;
    } else if (IsId(head, "data") && !haveData) {
      info.dataSize = static_cast<uint32_t>(length);
      info.dataOffset = static_cast<uint32_t>(body);
      haveData = true;
    } else if (IsId(head, "fact") && sampleCount == -1) {
      // A "fact" body shorter than four bytes leaves the missing high bytes zero.
      uint8_t count[4] = {};
      std::memcpy(count, data + body, static_cast<size_t>(std::min<uint64_t>(length, 4)));
      sampleCount = ReadLe32(count);
    }
    // Chunks start on even offsets, so a body of 5 bytes is followed by one pad byte and the walk
    // moves 6.
    at = body + length + (length & 1);
  }
  if (!haveFormat || info.format.blockAlign == 0) return false;
  bool pcm = info.format.formatTag == kWaveFormatPcm;
  info.formatSize = pcm ? 16 : 18 + static_cast<uint32_t>(info.format.extra.size());
  if (sampleCount >= 0) {
    info.sampleCount = static_cast<uint32_t>(sampleCount);
    return true;
  }
  if (!pcm) return false;
  // A partial last frame is dropped: 1003 bytes at 4 per frame give 250.
  info.sampleCount = info.dataSize / info.format.blockAlign;
  return true;
}

// On success *pcm points into `data`, so the image must outlive its use. On failure the outputs
// may already be partly written.
bool ReadRiffWave(const uint8_t* data, size_t size, WaveFormat& format, const uint8_t** pcm,
                  uint32_t* pcmSize) {
  if (!data || size < 12 || !IsId(data, "RIFF") || !IsId(data + 8, "WAVE")) return false;
  bool haveFormat = false, haveData = false;
  uint64_t at = 12;
  while (at + 8 <= size) {
    const uint8_t* head = data + at;
    uint64_t body = at + 8;
    // The loop condition guarantees body <= size, so the subtraction cannot wrap.
    uint64_t length = std::min<uint64_t>(ReadLe32(head + 4), size - body);
    if (IsId(head, "fmt ") && !haveFormat) {
      if (length < 14) return false;
      ReadWaveFormat(data + body, static_cast<size_t>(std::min<uint64_t>(length, 18)), format);
      format.extra.clear();
      haveFormat = true;
    } else if (IsId(head, "data") && !haveData) {
      *pcm = data + body;
      *pcmSize = static_cast<uint32_t>(length);
      haveData = true;
    }
    if (haveFormat && haveData) return true;
    at = body + length + (length & 1);
  }
  return false;
}
