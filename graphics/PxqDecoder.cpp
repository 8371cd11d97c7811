/*
 * Unpacks a container made of a header, an embedded PNG and an optional table of parts. DecodePxq
 * checks the offsets, which count from the start of the block, then undoes the XOR when either
 * header word is nonzero, and hands the PNG to DecodePng. The parts are copied last, because they
 * are stored in the surface that decoding creates.
 */
#include <cstdlib>
#include <cstring>

#include "platform/ByteOrder.h"

#include "graphics/ImageDecoder.h"

namespace {


constexpr char kPxqSignature[8] = {'P', 'X', 'Q', 'T', 'R', 'A', 'V', 'E'};

}  // namespace

// Works in place with an eight-byte key: each word's bytes, lowest first, XORed with the matching
// header bytes. The key repeats, so data byte 9 uses key[1]. Applying it twice restores the input.
void UnscramblePxq(uint32_t word0, uint32_t word1, const uint8_t* header, uint8_t* data, size_t length) {
  uint8_t key[8];
  for (int i = 0; i < 4; ++i) {
    key[i] = static_cast<uint8_t>((word0 >> (8 * i)) ^ header[i]);
    key[4 + i] = static_cast<uint8_t>((word1 >> (8 * i)) ^ header[4 + i]);
  }
  for (size_t i = 0; i < length; ++i) data[i] ^= key[i & 7];
}

std::unique_ptr<CDibSurface> CImageDecoder::DecodePxq(const uint8_t* data, size_t length) const {
  if (!data || length < kPxqHeaderSize || std::memcmp(data, kPxqSignature, 8) != 0) return nullptr;
  uint8_t flags = data[8];
  uint32_t word0 = ReadLe32(data + 12), word1 = ReadLe32(data + 16);
  // Held in 64 bits so that the sum of two 32-bit fields cannot wrap and slip under length.
  uint64_t pngOffset = ReadLe32(data + 20), pngLength = ReadLe32(data + 24);
  uint64_t partsOffset = ReadLe32(data + 28), partsSize = ReadLe32(data + 32);
  if (pngOffset + pngLength > length) return nullptr;

  uint32_t partCount = 0;
  if (flags & kPxqFlagParts) {
    // A part takes 12 bytes, six 16-bit numbers. A size of 30 gives 2 parts and the odd 6 bytes
    // are ignored; a count above kMaxParts is cut to it.
    uint64_t count = partsSize / 12;
    partCount = static_cast<uint32_t>(count < CDibSurface::kMaxParts ? count : CDibSurface::kMaxParts);
    if (partsOffset + uint64_t{partCount} * 12 > length) return nullptr;
  }

  std::unique_ptr<CDibSurface> surface;
  if (word0 != 0 || word1 != 0) {
    // The bytes may be the file cache's own; unscramble a copy so the cache stays as stored.
    auto* copy = static_cast<uint8_t*>(std::malloc(pngLength ? pngLength : 1));
    // At least one byte is requested, as malloc(0) may return null. An empty PNG therefore gets as
    // far as DecodePng, which refuses it by length.
    if (!copy) return nullptr;
    std::memcpy(copy, data + pngOffset, pngLength);
    UnscramblePxq(word0, word1, data, copy, pngLength);
    surface = DecodePng(copy, pngLength);
    std::free(copy);
  } else {
    surface = DecodePng(data + pngOffset, pngLength);
  }
  if (!surface) return nullptr;

  for (uint32_t i = 0; i < partCount; ++i) {
    const uint8_t* p = data + partsOffset + i * 12;
    surface->m_parts[i] = {ReadLeI16(p), ReadLeI16(p + 2), ReadLeI16(p + 4),
                           ReadLeI16(p + 6), ReadLeI16(p + 8), ReadLeI16(p + 10)};
  }
  surface->m_partCount = partCount;
  return surface;
}
