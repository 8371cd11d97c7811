/*
 * Finds the format and the sample bytes of a WAVE image in memory and hands them out once as PCM.
 * Open only parses the image and settles the output format; the first GetPcmSize or Decode runs
 * Convert, which keeps its result in m_pcm until Decode delivers it. The caller's block must stay
 * alive until that conversion, because m_data points into it.
 */
#include "sound/AcmMemoryDecoder.h"

#include <algorithm>
#include <cstring>

#include "platform/AcmConverter.h"

bool FindWaveChunks(const uint8_t* data, uint32_t size, WaveFormat* format, const uint8_t** pcmData,
                    uint32_t* pcmSize) {
  if (!data || size < 12 || std::memcmp(data, "RIFF", 4) != 0 ||
      std::memcmp(data + 8, "WAVE", 4) != 0)
    return false;
  const uint8_t* fmt = nullptr;
  uint32_t fmtSize = 0;
  const uint8_t* pcm = nullptr;
  uint32_t pcmBytes = 0;
  uint64_t at = 12;
  // The 64-bit position cannot wrap, even when a chunk claims nearly 4 GB.
  while (at + 8 <= size) {
    uint64_t body = at + 8;
    // With size 100, a chunk at 36 claiming 1000 bytes is cut to 56 (100 - 44), and the walk ends
    // at 100.
    uint64_t length = std::min<uint64_t>(ReadLe32(data + at + 4), size - body);
    if (std::memcmp(data + at, "fmt ", 4) == 0) {
      fmt = data + body;
      fmtSize = static_cast<uint32_t>(length);
    } else if (std::memcmp(data + at, "data", 4) == 0) {
      pcm = data + body;
      pcmBytes = static_cast<uint32_t>(length);
    }
    // Chunks start on even offsets, so a 5-byte body at 20 puts the next header at 26.
    at = body + length + (length & 1);
  }
  if (!fmt || !pcm) return false;
  if (format) ReadWaveFormat(fmt, fmtSize, *format);
  if (pcmData) *pcmData = pcm;
  if (pcmSize) *pcmSize = pcmBytes;
  return true;
}

bool CAcmMemoryDecoder::Open(const void* data, uint32_t size) {
  m_open = m_converted = false;
  m_pcm.clear();
  if (!FindWaveChunks(static_cast<const uint8_t*>(data), size, &m_source, &m_data, &m_dataSize))
    return false;
  if (!AcmSuggestPcmFormat(m_source, m_format) || !m_format.IsPlayablePcm()) return false;
  m_open = true;
  return true;
}

bool CAcmMemoryDecoder::Convert() {
  if (!m_open) return false;
  if (m_converted) return true;
  m_pcm.clear();
  if (m_source.formatTag == kWaveFormatPcm) {
    // PCM needs no conversion; a cut-off last frame is dropped.
    uint32_t whole = m_dataSize - m_dataSize % m_format.blockAlign;
    m_pcm.assign(m_data, m_data + whole);
  } else if (!AcmConvertToPcm(m_source, m_data, m_dataSize, m_pcm)) {
    // Closing here makes later calls fail at once instead of repeating a failed conversion.
    m_open = false;
    return false;
  }
  m_converted = true;
  return true;
}

uint32_t CAcmMemoryDecoder::GetPcmSize() {
  if (!Convert()) return 0;
  return static_cast<uint32_t>(std::min<size_t>(m_pcm.size(), UINT32_MAX));
}

bool CAcmMemoryDecoder::Decode(void* destination, uint32_t size) {
  if (!destination || size == 0 || !Convert()) return false;
  uint32_t n = static_cast<uint32_t>(std::min<size_t>(size, m_pcm.size()));
  std::memcpy(destination, m_pcm.data(), n);
  // A destination larger than the sound is filled up with silence.
  std::memset(static_cast<uint8_t*>(destination) + n, 0, size - n);
  // The samples are given out once: until the next Open, GetPcmSize returns 0 and Decode false.
  m_open = false;
  m_pcm.clear();
  m_pcm.shrink_to_fit();
  return true;
}
