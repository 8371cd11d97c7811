/*
 * Packs a finished PNG behind a fixed header, optionally scrambles it in place, and can append a
 * table of image parts. The header starts zeroed and is filled in as sizes become known, so the
 * table's fields stay zero when no table is written.
 */
#include "tools/lib/PxqWriter.h"

#include <cstring>

#include "graphics/ImageDecoder.h"
#include "platform/ByteOrder.h"

namespace {


// Low byte first; -2 becomes FE FF.
void AppendI16(std::vector<uint8_t>& out, int16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8));
}

}  // namespace

std::vector<uint8_t> WritePxq(const std::vector<uint8_t>& png, const PxqWriteOptions& options) {
  std::vector<uint8_t> out(kPxqHeaderSize + png.size(), 0);
  std::memcpy(out.data(), "PXQTRAVE", 8);
  out[8] = options.withParts ? kPxqFlagParts : 0;
  WriteLe32(&out[12], options.scramble0);
  WriteLe32(&out[16], options.scramble1);
  WriteLe32(&out[20], static_cast<uint32_t>(kPxqHeaderSize));
  WriteLe32(&out[24], static_cast<uint32_t>(png.size()));
  size_t pngAt = kPxqHeaderSize;
  if (!png.empty()) std::memcpy(out.data() + pngAt, png.data(), png.size());
  // Runs after the header fields and PNG are in place, since it gets pointers to both; the table
  // fields are still zero then.
  if (options.scramble0 != 0 || options.scramble1 != 0)
    UnscramblePxq(options.scramble0, options.scramble1, out.data(), out.data() + pngAt, png.size());
  if (options.withParts) {
    // Taken before the entries are appended: a 100-byte PNG puts the table at 136.
    WriteLe32(&out[28], static_cast<uint32_t>(out.size()));
    WriteLe32(&out[32], static_cast<uint32_t>(options.parts.size() * 12));
    for (const ImagePartEntry& e : options.parts) {
      for (int16_t v : {e.x, e.y, e.srcX, e.srcY, e.width, e.height}) AppendI16(out, v);
    }
  }
  return out;
}
