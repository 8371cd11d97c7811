// Decoders of the engine's pictures from whole files in memory: PXQ colour images (a PNG that may
// be scrambled, plus a parts table), plain PNG, and PXM 8-bit images with an LZSS body. Every size
// and offset is checked against the block first; a damaged file gives null.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "graphics/DibSurface.h"

class CFile;

class CImageDecoder {
 public:
  virtual ~CImageDecoder() = default;

  // A PXQ file: its PNG decoded (unscrambled on a private copy; data is never changed) and its
  // parts table copied (at most 512 entries). Null when data is not a PXQ file or is damaged.
  std::unique_ptr<CDibSurface> DecodePxq(const uint8_t* data, size_t length) const;

  // A tagged image file (the whole file): a "256G" PXM decodes to an 8-bit surface; other kinds
  // and damaged files give null.
  std::unique_ptr<CDibSurface> LoadTaggedImage(const uint8_t* data, size_t length) const;
  // The same read from a file object, from its current position to its end.
  std::unique_ptr<CDibSurface> LoadTaggedImage(CFile& file) const;
};

// A PNG picture as a 32-bit surface with an alpha plane (255 throughout for pictures without
// alpha). Palette pictures are refused; greyscale and 16-bit ones are converted. Null on any
// error the PNG library reports or a side outside 1..16384.
std::unique_ptr<CDibSurface> DecodePng(const uint8_t* data, size_t length);

// XORs length bytes of data with the 8-byte key made of the two scramble words (little-endian)
// and the file's first 8 bytes. Applying it twice restores the data.
void UnscramblePxq(uint32_t word0, uint32_t word1, const uint8_t* header, uint8_t* data, size_t length);

// Kinds of tagged images: only the 256-colour kind is decoded.
enum ImageTypeKind : int32_t {
  kImage256Colour = 0,
  kImageHighColour = 1,
  kImageFullColour = 2,
  kImageUnknown = 3,
};

// The kind from the first 4 bytes (stored bit-inverted); kImageUnknown when fewer are given.
int32_t ReadImageTypeTag(const uint8_t* data, size_t length);

// The PXM body that follows the tag: header, palette and LZSS pixels. Null when damaged or cut.
std::unique_ptr<CDibSurface> DecodePxmBody(const uint8_t* data, size_t length);

// Sizes of the PXM layout, shared with the writer.
constexpr size_t kPxmPaletteOffset = 44;
constexpr size_t kPxmDataOffset = 1072;
constexpr size_t kPxqHeaderSize = 36;
constexpr uint8_t kPxqFlagParts = 0x20;
