// Decodes a RIFF WAVE file lying whole in memory into 16-bit PCM: PCM data is taken as it is,
// compressed data (IMA or MS ADPCM) goes through the converter of the platform layer.
#pragma once

#include <cstdint>
#include <vector>

#include "sound/MemorySoundDecoder.h"

// Walks the chunks of a RIFF "WAVE" image from byte 12 to the end of the block and takes the
// last "fmt " and the last "data" chunk (a chunk cut off by the end of the block keeps the bytes
// present). False unless the image opens with "RIFF" and "WAVE" and holds both chunks.
bool FindWaveChunks(const uint8_t* data, uint32_t size, WaveFormat* format, const uint8_t** pcmData,
                    uint32_t* pcmSize);

class CAcmMemoryDecoder : public CMemorySoundDecoder {
 public:
  bool Open(const void* data, uint32_t size) override;
  const WaveFormat* GetFormat() override { return &m_format; }
  uint32_t GetPcmSize() override;
  bool Decode(void* destination, uint32_t size) override;

 private:
  bool Convert();

  WaveFormat m_source;
  WaveFormat m_format;
  const uint8_t* m_data = nullptr;
  uint32_t m_dataSize = 0;
  bool m_open = false;
  bool m_converted = false;
  std::vector<uint8_t> m_pcm;
};
