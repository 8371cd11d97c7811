// Decodes an Ogg Vorbis file that lies whole in memory into 16-bit PCM, reading the block
// through our own I/O functions.
#pragma once

#include <vorbis/vorbisfile.h>

#include <cstdint>

#include "sound/MemorySoundDecoder.h"

class COggMemoryDecoder : public CMemorySoundDecoder {
 public:
  COggMemoryDecoder();
  ~COggMemoryDecoder() override;
  COggMemoryDecoder(const COggMemoryDecoder&) = delete;
  COggMemoryDecoder& operator=(const COggMemoryDecoder&) = delete;

  // False unless the block starts with "OggS" and holds a Vorbis stream. The block must stay
  // valid until Decode has run.
  bool Open(const void* data, uint32_t size) override;
  const WaveFormat* GetFormat() override { return &m_format; }
  // Bytes of PCM the stream holds; 0 when it reports no length. A length beyond what the file
  // could hold is cut down.
  uint32_t GetPcmSize() override;
  // Decodes `size` bytes into `destination` and closes the stream. A stream that ends early
  // leaves the rest silent (true); a read error leaves it silent too (false).
  bool Decode(void* destination, uint32_t size) override;

 private:
  static size_t MemorySourceRead(void* buffer, size_t size, size_t count, void* source);
  static int MemorySourceSeek(void* source, ogg_int64_t offset, int whence);
  static int ReturnZero(void* source);
  static long MemorySourceTell(void* source);
  void Close();

  WaveFormat m_format;
  const uint8_t* m_start = nullptr;
  const uint8_t* m_current = nullptr;
  const uint8_t* m_end = nullptr;
  ov_callbacks m_callbacks{};
  OggVorbis_File m_file{};
  bool m_open = false;
};
