/*
 * Turns cursor and icon files into top-down RGBA images with a hot spot. DecodeCursorFile tells an
 * animated RIFF file from a plain icon directory by the first four bytes; the animated path finds
 * its first "icon" chunk and hands that to the same directory decoder. The directory decoder ranks
 * the entries by fit and tries them in turn until DecodeDib accepts one. Lengths and offsets from
 * the file are checked against the bytes left before they are followed.
 */
#include "platform/CursorFile.h"

#include <cstdlib>
#include <cstring>

#include "platform/ByteOrder.h"

namespace {


constexpr int32_t kMaxSide = 256;

// One DIB image of an icon directory entry: header, palette, colour rows, 1-bit AND mask.
bool DecodeDib(const uint8_t* p, size_t size, DecodedCursor& out) {
  if (size < 40) return false;
  uint32_t headerSize = ReadLe32(p);
  if (headerSize < 40 || headerSize > size) return false;
  int32_t width = static_cast<int32_t>(ReadLe32(p + 4));
  int32_t height2 = static_cast<int32_t>(ReadLe32(p + 8));
  uint16_t bpp = ReadLe16(p + 14);
  uint32_t compression = ReadLe32(p + 16);
  uint32_t colorsUsed = ReadLe32(p + 32);
  if (compression != 0) return false;
  // These limits also keep the size products below small. The stored height may be twice the side,
  // because it counts the colour rows and the mask rows together.
  if (width <= 0 || width > kMaxSide || height2 <= 0 || height2 > 2 * kMaxSide) return false;
  // A stored height of 64 means 32 image rows. A stored height of 1 halves to 0 and is refused.
  int32_t height = height2 / 2;
  if (height <= 0) return false;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return false;

  size_t paletteCount = 0;
  if (bpp <= 8) {
    // A count of 0 means the full palette for the depth, such as 16 colours at 4 bits.
    paletteCount = colorsUsed ? colorsUsed : (1u << bpp);
    if (paletteCount > (1u << bpp)) return false;
  }
  size_t pos = headerSize;
  // Comparing with what is left, rather than adding to pos, cannot overflow; pos never exceeds
  // size here.
  if (paletteCount * 4 > size - pos) return false;
  const uint8_t* palette = p + pos;
  pos += paletteCount * 4;

  // Rows are padded to whole 32-bit words: 17 pixels at 24 bits are 51 bytes, stored as 52.
  size_t xorStride = ((static_cast<size_t>(width) * bpp + 31) / 32) * 4;
  size_t andStride = ((static_cast<size_t>(width) + 31) / 32) * 4;
  if (xorStride * height > size - pos) return false;
  const uint8_t* xorBits = p + pos;
  pos += xorStride * height;
  // Some 32-bit images leave the AND mask out; alpha decides for them.
  const uint8_t* andBits = nullptr;
  if (andStride * height <= size - pos) andBits = p + pos;
  else if (bpp != 32) return false;

  out.width = width;
  out.height = height;
  out.rgba.assign(static_cast<size_t>(width) * height * 4, 0);
  bool anyAlpha = false;
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* row = xorBits + xorStride * (height - 1 - y);  // bottom-up
    const uint8_t* mask = andBits ? andBits + andStride * (height - 1 - y) : nullptr;
    for (int32_t x = 0; x < width; ++x) {
      uint8_t r = 0, g = 0, b = 0, a = 255;
      if (bpp == 32) {
        b = row[x * 4];
        g = row[x * 4 + 1];
        r = row[x * 4 + 2];
        a = row[x * 4 + 3];
        if (a) anyAlpha = true;
      } else if (bpp == 24) {
        b = row[x * 3];
        g = row[x * 3 + 1];
        r = row[x * 3 + 2];
      } else {
        size_t bit = static_cast<size_t>(x) * bpp;
        uint8_t byte = row[bit / 8];
        // The leftmost pixel sits in the highest bits. At 4 bits, x = 3 starts at bit 12, so the
        // shift is 8 - 4 - 4 = 0 and takes the low half of byte 1.
        uint32_t index = (byte >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
        // A short palette may not cover every index the bits can form, so one beyond it rejects
        // the image.
        if (index >= paletteCount) return false;
        b = palette[index * 4];
        g = palette[index * 4 + 1];
        r = palette[index * 4 + 2];
      }
      // A set mask bit makes the pixel transparent. 32-bit images skip this and keep their own
      // alpha unless all of it is zero.
      if (bpp != 32 && mask && ((mask[x / 8] >> (7 - x % 8)) & 1)) a = 0;
      uint8_t* d = &out.rgba[(static_cast<size_t>(y) * width + x) * 4];
      d[0] = r;
      d[1] = g;
      d[2] = b;
      d[3] = a;
    }
  }
  if (bpp == 32 && !anyAlpha) {
    // An all-zero alpha plane means the image predates alpha: the mask gives transparency.
    for (int32_t y = 0; y < height; ++y) {
      const uint8_t* mask = andBits ? andBits + andStride * (height - 1 - y) : nullptr;
      for (int32_t x = 0; x < width; ++x) {
        bool clear = mask && ((mask[x / 8] >> (7 - x % 8)) & 1);
        out.rgba[(static_cast<size_t>(y) * width + x) * 4 + 3] = clear ? 0 : 255;
      }
    }
  }
  return true;
}

bool DecodeIconDirectory(const uint8_t* data, size_t size, DecodedCursor& out, int32_t preferred) {
  if (size < 6) return false;
  uint16_t type = ReadLe16(data + 2);
  uint16_t count = ReadLe16(data + 4);
  if (ReadLe16(data) != 0 || (type != 1 && type != 2) || count == 0) return false;
  if (static_cast<size_t>(count) * 16 > size - 6) return false;
  // Candidates ordered by closeness to the wanted size, then by depth.
  struct Pick {
    int index;
    int distance;
    int depth;
  };
  std::vector<Pick> picks;
  for (int i = 0; i < count; ++i) {
    const uint8_t* e = data + 6 + i * 16;
    // The width is one byte, so 256 is stored as 0.
    int w = e[0] ? e[0] : 256;
    // In a cursor entry these bytes hold the hot spot's y, not a depth, so cursors of equal
    // distance keep their file order.
    int depth = type == 1 ? ReadLe16(e + 6) : 0;
    picks.push_back(Pick{i, std::abs(w - preferred), depth});
  }
  for (size_t i = 1; i < picks.size(); ++i) {  // small list: insertion sort keeps it stable
    Pick p = picks[i];
    size_t j = i;
    // Nearer widths come first, and deeper ones among equals. With 32 preferred, icon widths 48,
    // 16 and 32 have distances 16, 16 and 0: 32 leads, and depth decides between the other two.
    while (j > 0 && (picks[j - 1].distance > p.distance ||
                     (picks[j - 1].distance == p.distance && picks[j - 1].depth < p.depth))) {
      picks[j] = picks[j - 1];
      --j;
    }
    picks[j] = p;
  }
  for (const Pick& pick : picks) {
    const uint8_t* e = data + 6 + pick.index * 16;
    uint32_t length = ReadLe32(e + 8);
    uint32_t offset = ReadLe32(e + 12);
    // A bad entry is skipped, not fatal, so the next best one gets its turn.
    if (offset > size || length > size - offset) continue;
    // Decoding into a fresh image keeps a half-filled failure out of the caller's result.
    DecodedCursor image;
    if (!DecodeDib(data + offset, length, image)) continue;
    if (type == 2) {
      image.hotX = ReadLe16(e + 4);
      image.hotY = ReadLe16(e + 6);
      // Keeps the hot spot inside the image: x = 40 in a 32-pixel image becomes 31.
      if (image.hotX >= image.width) image.hotX = image.width - 1;
      if (image.hotY >= image.height) image.hotY = image.height - 1;
    }
    out = std::move(image);
    return true;
  }
  return false;
}

// Animated cursor: RIFF "ACON" with a LIST "fram" of "icon" chunks; the first frame is shown.
bool DecodeAnimated(const uint8_t* data, size_t size, DecodedCursor& out, int32_t preferred) {
  if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "ACON", 4) != 0) return false;
  size_t end = size;
  uint32_t riffSize = ReadLe32(data + 4);
  // The RIFF size counts the 4 bytes of "ACON", which the 12-byte header already covers. A size
  // that is too small or runs past the data leaves the end at the real size.
  if (riffSize >= 4 && riffSize - 4 < size - 12) end = 12 + (riffSize - 4);
  size_t pos = 12;
  while (pos + 8 <= end) {
    const uint8_t* chunk = data + pos;
    uint32_t length = ReadLe32(chunk + 4);
    // The loop condition guarantees 8 bytes after pos, so this subtraction cannot wrap.
    if (length > end - pos - 8) return false;
    if (std::memcmp(chunk, "LIST", 4) == 0 && length >= 4 && std::memcmp(chunk + 8, "fram", 4) == 0) {
      size_t inner = pos + 12;
      size_t innerEnd = pos + 8 + length;
      while (inner + 8 <= innerEnd) {
        const uint8_t* sub = data + inner;
        uint32_t subLength = ReadLe32(sub + 4);
        if (subLength > innerEnd - inner - 8) return false;
        // The chunk's body is a complete icon directory. Only this first one is tried: if it
        // fails, the later frames are not.
        if (std::memcmp(sub, "icon", 4) == 0) return DecodeIconDirectory(sub + 8, subLength, out, preferred);
        // Chunks are padded to an even length: a body of 5 bytes advances by 8 + 5 + 1 = 14.
        inner += 8 + subLength + (subLength & 1);
      }
      return false;
    }
    pos += 8 + static_cast<size_t>(length) + (length & 1);
  }
  return false;
}

}  // namespace

bool DecodeCursorFile(const uint8_t* data, size_t size, DecodedCursor& out, int32_t preferredSize) {
  if (!data) return false;
  // Data shorter than 4 bytes skips the comparison and is refused by the directory decoder, which
  // needs at least 6.
  if (size >= 4 && std::memcmp(data, "RIFF", 4) == 0) return DecodeAnimated(data, size, out, preferredSize);
  return DecodeIconDirectory(data, size, out, preferredSize);
}
