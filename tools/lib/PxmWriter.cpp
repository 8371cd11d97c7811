/*
 * Compresses bytes with an LZSS scheme and wraps the result as an 8-bit picture with a fixed-size
 * header and palette area. WritePxm fills the header, works out the body length from width and
 * height, and hands the pixels to EncodeLzss. The encoder finds repeats through hash chains over
 * the input, and turns input positions into ring positions only when it writes a pair.
 */
#include "tools/lib/PxmWriter.h"

#include <cstring>

#include "graphics/ImageDecoder.h"
#include "platform/ByteOrder.h"

namespace {

constexpr size_t kRing = 4096;
constexpr size_t kMaxMatch = 18;
// Lengths are stored less this value in four bits, so 0-15 stand for 3-18.
constexpr size_t kMinMatch = 3;
// Farthest a match may reach back without the copy overwriting its own source in the ring.
constexpr size_t kMaxDistance = kRing - kMaxMatch;
constexpr size_t kHashSize = 1 << 15;
constexpr int kMaxChain = 128;

size_t Hash3(const uint8_t* p) { return ((p[0] << 10) ^ (p[1] << 5) ^ p[2]) & (kHashSize - 1); }


}  // namespace

std::vector<uint8_t> EncodeLzss(const uint8_t* data, size_t length, bool compress) {
  std::vector<uint8_t> out;
  // head holds the newest position for each hash and prev links each position to the one before it
  // with the same hash; -1 ends a chain.
  std::vector<int64_t> head(kHashSize, -1), prev(length, -1);
  size_t flagAt = 0;
  int bit = 8;
  // A flag byte precedes each group of up to eight items and is filled from bit 0 up, so its place
  // is remembered while the items follow.
  auto item = [&](bool literal) {
    if (bit == 8) {
      flagAt = out.size();
      out.push_back(0);
      bit = 0;
    }
    if (literal) out[flagAt] |= static_cast<uint8_t>(1 << bit);
    ++bit;
  };
  auto insert = [&](size_t pos) {
    // Hash3 reads three bytes, so the last two positions are not indexed.
    if (pos + kMinMatch > length) return;
    size_t h = Hash3(data + pos);
    prev[pos] = head[h];
    head[h] = static_cast<int64_t>(pos);
  };
  size_t i = 0;
  while (i < length) {
    size_t bestLen = 0, bestPos = 0;
    if (compress && i + kMinMatch <= length) {
      int64_t cand = head[Hash3(data + i)];
      for (int chain = 0; cand >= 0 && chain < kMaxChain; ++chain, cand = prev[cand]) {
        size_t distance = i - static_cast<size_t>(cand);
        // A chain runs from newest to oldest, so once one candidate is too far back the rest are
        // too.
        if (distance > kMaxDistance) break;
        size_t n = 0;
        while (n < kMaxMatch && i + n < length && data[cand + n] == data[i + n]) ++n;
        // Strictly longer only, so among equal lengths the nearest wins. Bytes are compared in
        // full, so a hash collision cannot produce a false match.
        if (n > bestLen) {
          bestLen = n;
          bestPos = static_cast<size_t>(cand);
          if (n == kMaxMatch) break;
        }
      }
    }
    if (bestLen >= kMinMatch) {
      item(false);
      // Input position 0 sits at ring position 0xFEE. A match of 3 bytes at position 0 is written
      // as EE F0: the low eight bits, then the top four bits beside length - 3.
      size_t ringPos = (0xFEE + bestPos) & (kRing - 1);
      out.push_back(static_cast<uint8_t>(ringPos));
      out.push_back(static_cast<uint8_t>(((ringPos >> 4) & 0xF0) | (bestLen - kMinMatch)));
      // Positions inside the match are indexed too, so later data can match from the middle of it.
      for (size_t k = 0; k < bestLen; ++k) insert(i + k);
      i += bestLen;
    } else {
      item(true);
      out.push_back(data[i]);
      insert(i);
      ++i;
    }
  }
  return out;
}

std::vector<uint8_t> WritePxm(int32_t width, int32_t height, const uint8_t* palette1024,
                              const uint8_t* pixels, bool compress, const char* tag) {
  std::vector<uint8_t> out(kPxmDataOffset, 0);
  // The tag is stored with its bits inverted, '2' (0x32) as 0xCD; it must have at least four
  // characters.
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(~static_cast<uint8_t>(tag[i]));
  WriteLe32(&out[4], 40);
  WriteLe32(&out[8], static_cast<uint32_t>(width));
  WriteLe32(&out[12], static_cast<uint32_t>(height));
  out[16] = 1;  // planes
  out[18] = 8;  // bits per pixel
  if (palette1024) std::memcpy(out.data() + kPxmPaletteOffset, palette1024, 1024);
  // Widened before the sign change, because the lowest 32-bit value has no positive counterpart.
  int64_t rows = height < 0 ? -int64_t{height} : height;
  // A width of 5 gives a stride of 8. A width of zero or less gives 0 and so an empty body, as do
  // null pixels.
  size_t stride = width > 0 ? (static_cast<size_t>(width) + 3) / 4 * 4 : 0;
  size_t total = stride * static_cast<size_t>(rows);
  std::vector<uint8_t> body = EncodeLzss(pixels, pixels ? total : 0, compress);
  out.resize(kPxmDataOffset + body.size());
  if (!body.empty()) std::memcpy(out.data() + kPxmDataOffset, body.data(), body.size());
  return out;
}
