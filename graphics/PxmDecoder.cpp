/*
 * Decodes 256-colour pictures whose pixels are packed with a 4096-byte sliding window. The file
 * overload of LoadTaggedImage reads the rest of the file into memory, the memory overload checks
 * the four-byte tag and strips it, and DecodePxmBody unpacks what follows. Input passes through
 * CByteReader there, so a block that ends too early gives null instead of a partial picture.
 */
#include <cstdlib>
#include <new>
#include <cstring>

#include "graphics/ImageDecoder.h"
#include "platform/ByteOrder.h"
#include "platform/File.h"

namespace {

// Reads forward through the block; every read reports whether the bytes were there.
class CByteReader {
 public:
  CByteReader(const uint8_t* data, size_t length) : m_data(data), m_left(length) {}
  bool Skip(size_t n) {
    // The check comes before the move, so the pointer cannot pass the end, and a failed read
    // leaves the position as it was.
    if (n > m_left) return false;
    m_data += n;
    m_left -= n;
    return true;
  }
  bool Byte(uint8_t& b) {
    if (m_left == 0) return false;
    b = *m_data++;
    --m_left;
    return true;
  }
  bool I32(int32_t& v) {
    if (m_left < 4) return false;
    v = ReadLeI32(m_data);
    return Skip(4);
  }
  const uint8_t* Take(size_t n) {
    const uint8_t* p = m_data;
    return Skip(n) ? p : nullptr;
  }

 private:
  const uint8_t* m_data;
  size_t m_left;
};

// The size has to stay a power of two, because positions are wrapped with & (kRingSize - 1).
// Writing starts at 0xFEE = 4078, which is 4096 less 18, the longest copy a pair can ask for.
constexpr uint32_t kRingSize = 4096;
constexpr uint32_t kRingStart = 0xFEE;

}  // namespace

int32_t ReadImageTypeTag(const uint8_t* data, size_t length) {
  if (!data || length < 4) return kImageUnknown;
  char tag[4];
  // The tag is stored with its bits inverted: 'H', 0x48, appears in the file as 0xB7.
  for (int i = 0; i < 4; ++i) tag[i] = static_cast<char>(~data[i]);
  if (std::memcmp(tag, "256G", 4) == 0) return kImage256Colour;
  if (std::memcmp(tag, "HIGH", 4) == 0) return kImageHighColour;
  if (std::memcmp(tag, "FULL", 4) == 0) return kImageFullColour;
  return kImageUnknown;
}

std::unique_ptr<CDibSurface> DecodePxmBody(const uint8_t* data, size_t length) {
  if (!data) return nullptr;
  CByteReader in(data, length);
  int32_t width = 0, storedHeight = 0;
  if (!in.Skip(4) || !in.I32(width) || !in.I32(storedHeight) || !in.Skip(28)) return nullptr;
  const uint8_t* palette = in.Take(1024);
  if (!palette || !in.Skip(4)) return nullptr;
  // Widened before negating, since the magnitude of the most negative 32-bit height does not fit
  // in 32 bits.
  int64_t height = storedHeight < 0 ? -int64_t{storedHeight} : storedHeight;
  if (width < 1 || width > CDibSurface::kMaxSide || height < 1 || height > CDibSurface::kMaxSide)
    return nullptr;

  auto surface = std::make_unique<CDibSurface>();
  if (!surface->Create8Bit(width, static_cast<int32_t>(height), palette)) return nullptr;
  uint8_t ring[kRingSize] = {};
  uint32_t r = kRingStart;
  uint8_t* out = surface->GetBits();
  // Counted with the stride and not the width, so any padding at the row ends is part of the
  // packed data.
  size_t total = static_cast<size_t>(surface->GetStride()) * surface->GetHeight();
  size_t count = 0;
  uint32_t flags = 0;
  for (;;) {
    // One flag byte serves eight items, lowest bit first. The ones put in bits 8 to 15 count them:
    // bit 8 stays set through seven shifts and is clear after the eighth, when the next flag byte
    // is read.
    flags >>= 1;
    if (!(flags & 0x100)) {
      if (count >= total) break;
      uint8_t c;
      if (!in.Byte(c)) return nullptr;
      flags = c | 0xFF00u;
    }
    if (count >= total) break;
    if (flags & 1) {
      uint8_t b;
      if (!in.Byte(b)) return nullptr;
      out[count++] = b;
      ring[r] = b;
      r = (r + 1) & (kRingSize - 1);
    } else {
      uint8_t b1, b2;
      if (!in.Byte(b1) || !in.Byte(b2)) return nullptr;
      // The second byte's high half extends the position to 12 bits and its low half holds the
      // length less 3. Bytes 0x34 and 0x12 give p = 0x134 and n = 5.
      uint32_t p = b1 | (uint32_t{b2} & 0xF0) << 4;
      uint32_t n = (b2 & 0x0Fu) + 3;
      for (uint32_t k = 0; k < n; ++k) {
        // Copied byte by byte because source and destination may overlap in the ring: with p just
        // behind r, the last byte written is repeated n times.
        uint8_t c = ring[(p + k) & (kRingSize - 1)];
        if (count < total) out[count] = c;  // a pair crossing the end is cut there
        ++count;
        ring[r] = c;
        r = (r + 1) & (kRingSize - 1);
      }
    }
  }
  return surface;
}

std::unique_ptr<CDibSurface> CImageDecoder::LoadTaggedImage(const uint8_t* data, size_t length) const {
  if (ReadImageTypeTag(data, length) != kImage256Colour) return nullptr;
  // The tag check has already refused blocks under four bytes, so length - 4 cannot wrap. The
  // other two known tags are recognised but not decoded here.
  return DecodePxmBody(data + 4, length - 4);
}

std::unique_ptr<CDibSurface> CImageDecoder::LoadTaggedImage(CFile& file) const {
  uint64_t length = file.GetLength(), position = file.GetPosition();
  // Reading starts at the file's current position, so a picture may follow other data. Nothing
  // left to read, or more than 32 bits can count, gives null.
  if (position >= length || length - position > UINT32_MAX) return nullptr;
  auto size = static_cast<uint32_t>(length - position);
  // Read whole first: pictures are small, and the decoder then checks against a known end.
  std::unique_ptr<uint8_t[]> data(new (std::nothrow) uint8_t[size]);
  if (!data || file.Read(data.get(), size) != size) return nullptr;
  return LoadTaggedImage(data.get(), size);
}
