// Reading RIFF WAVE files that lie whole in memory: the format, where the sample data is and how
// many sample frames it holds. Every chunk walk stays within the file.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/AudioFormat.h"

struct WaveInfo {
  WaveFormat format;
  uint32_t formatSize = 0;   // 16 for PCM, 18 + cbSize otherwise
  uint32_t dataSize = 0;     // bytes of the "data" chunk that the file holds
  uint32_t dataOffset = 0;   // from the start of the file
  uint32_t sampleCount = 0;  // from "fact", else dataSize / blockAlign
};

// Parses a RIFF "WAVE" image. The RIFF chunk is taken as ending at the end of the file when it
// claims more; a chunk that ends beyond it fails the parse, except the "data" chunk, which is
// cut to what is there. Fails without "fmt ", with a zero block alignment, or for a compressed
// format without "fact".
bool ParseWaveImage(const uint8_t* data, size_t size, WaveInfo& info);

// The simpler reader of whole-file loads into a channel: "RIFF", size, "WAVE", then chunks up to
// `size` bytes; the first "fmt " (at least 14 bytes; its first 18 kept) and the first "data"
// (cut to the bytes present) are taken. True as soon as both were met.
bool ReadRiffWave(const uint8_t* data, size_t size, WaveFormat& format, const uint8_t** pcm,
                  uint32_t* pcmSize);
