// Decodes an Ogg Vorbis file that lies whole in memory into 16-bit PCM, reading the block
// through our own I/O functions.
#pragma once

#include <vorbis/vorbisfile.h>

#include <cstdint>

#include "platform/AudioFormat.h"

class COggMemoryDecoder {
 public:
  COggMemoryDecoder();
  virtual ~COggMemoryDecoder();
  COggMemoryDecoder(const COggMemoryDecoder&) = delete;
  COggMemoryDecoder& operator=(const COggMemoryDecoder&) = delete;

  // False unless the block starts with "OggS" and holds a Vorbis stream. The block must stay
  // valid until Decode has run.
  virtual bool Open(const void* data, uint32_t size);
  virtual const WaveFormat* GetFormat() { return &m_format; }
  // Bytes of PCM the stream holds; 0 when it reports no length. A length beyond what the file
  // could hold is cut down.
  virtual uint32_t GetPcmSize();
  // Decodes `size` bytes into `destination` and closes the stream. A stream that ends early
  // leaves the rest silent (true); a read error leaves it silent too (false).
  virtual bool Decode(void* destination, uint32_t size);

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
