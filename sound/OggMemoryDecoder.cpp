/*
 * Lets vorbisfile read a block of memory as if it were a file, through callbacks that move one
 * cursor between the block's start and end. Open must succeed before GetPcmSize or Decode yields
 * anything. Decode closes the stream when it is done, so another decoding needs another Open. The
 * block is used in place, not copied.
 */
#include "sound/OggMemoryDecoder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// No decoded sound is ever bigger than this, whatever a file claims.
constexpr uint64_t kMaxPcmBytes = 256u << 20;
// A Vorbis packet of one byte can stand for at most 4096 frames (the largest block size over
// two); a length beyond that many frames per file byte is a lie.
constexpr uint64_t kMaxFramesPerByte = 4096;

}  // namespace

COggMemoryDecoder::COggMemoryDecoder() {
  m_callbacks.read_func = MemorySourceRead;
  m_callbacks.seek_func = MemorySourceSeek;
  m_callbacks.close_func = ReturnZero;
  m_callbacks.tell_func = MemorySourceTell;
}

COggMemoryDecoder::~COggMemoryDecoder() { Close(); }

// m_open is set only after ov_open_callbacks succeeded, so ov_clear never meets a stream that was
// not opened, and a second Close does nothing.
void COggMemoryDecoder::Close() {
  if (m_open) ov_clear(&m_file);
  m_open = false;
}

bool COggMemoryDecoder::Open(const void* data, uint32_t size) {
  Close();
  auto* bytes = static_cast<const uint8_t*>(data);
  // The size test comes first so that the comparison never reads past a block shorter than four
  // bytes.
  if (!bytes || size < 4 || std::memcmp(bytes, "OggS", 4) != 0) return false;
  m_start = m_current = bytes;
  m_end = bytes + size;
  if (ov_open_callbacks(this, &m_file, nullptr, 0, m_callbacks) != 0) return false;
  m_open = true;
  vorbis_info* vi = ov_info(&m_file, -1);
  if (!vi || vi->channels <= 0 || vi->channels > 255 || vi->rate <= 0) {
    Close();
    return false;
  }
  m_format =
      MakePcmFormat(static_cast<uint32_t>(vi->rate), static_cast<uint16_t>(vi->channels), 16);
  return true;
}

uint32_t COggMemoryDecoder::GetPcmSize() {
  if (!m_open) return 0;
  ogg_int64_t frames = ov_pcm_total(&m_file, -1);
  if (frames <= 0) return 0;
  // A file of 1000 bytes may claim at most 4,096,000 frames, which is 16,384,000 bytes in 16-bit
  // stereo.
  uint64_t limit = static_cast<uint64_t>(m_end - m_start) * kMaxFramesPerByte;
  uint64_t bytes = std::min<uint64_t>(static_cast<uint64_t>(frames), limit) * m_format.blockAlign;
  bytes = std::min(bytes, kMaxPcmBytes);
  // The byte cap need not fall on a frame boundary: with 6-byte frames 268,435,456 leaves 4 over,
  // which are dropped.
  return static_cast<uint32_t>(bytes - bytes % m_format.blockAlign);
}

bool COggMemoryDecoder::Decode(void* destination, uint32_t size) {
  if (!destination || size == 0 || !m_open) return false;
  auto* out = static_cast<char*>(destination);
  uint32_t done = 0;
  bool ok = true;
  int section = 0;
  while (done < size) {
    int want = static_cast<int>(std::min<uint32_t>(size - done, 1u << 16));
    // ov_read may give fewer bytes than asked for, hence the loop. The arguments ask for
    // little-endian, 16-bit, signed samples.
    long n = ov_read(&m_file, out + done, want, 0, 2, 1, &section);
    if (n == OV_HOLE) continue;  // a gap in the stream is not an error; reading goes on
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    done += static_cast<uint32_t>(n);
  }
  // Whatever was not decoded becomes silence, after an early end as after an error; nothing is
  // left to clear when the loop filled the buffer.
  std::memset(out + done, 0, size - done);
  Close();
  return ok;
}

// Counts like fread, in whole items; 0 at the end of the block tells vorbisfile that the data is
// over.
size_t COggMemoryDecoder::MemorySourceRead(void* buffer, size_t size, size_t count, void* source) {
  auto* self = static_cast<COggMemoryDecoder*>(source);
  if (size == 0) return 0;
  size_t left = static_cast<size_t>(self->m_end - self->m_current);
  size_t n = std::min(left, size * count);
  std::memcpy(buffer, self->m_current, n);
  self->m_current += n;
  return n / size;
}

int COggMemoryDecoder::MemorySourceSeek(void* source, ogg_int64_t offset, int whence) {
  auto* self = static_cast<COggMemoryDecoder*>(source);
  const uint8_t* base = whence == SEEK_SET   ? self->m_start
                        : whence == SEEK_END ? self->m_end
                                             : self->m_current;
  // The offsets that reach the block's start and end from the base. From SEEK_END they are minus
  // the block size and 0, so an offset of +10 stops at the end.
  ogg_int64_t lo = self->m_start - base, hi = self->m_end - base;
  self->m_current = base + std::clamp(offset, lo, hi);
  return 0;
}

int COggMemoryDecoder::ReturnZero(void*) { return 0; }

long COggMemoryDecoder::MemorySourceTell(void* source) {
  auto* self = static_cast<COggMemoryDecoder*>(source);
  return static_cast<long>(self->m_current - self->m_start);
}
