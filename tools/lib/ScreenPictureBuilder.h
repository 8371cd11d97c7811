// Pictures for the system screens drawn by our own code from rectangles and colours: a colour
// picture (PXQ with a parts table) and a hit mask (PXM, one button number per pixel). Used by
// the tests and by the sample game's screens.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics/SurfaceTypes.h"

class CScreenPictureBuilder {
 public:
  // A width x height picture filled with the colour (0x00RRGGBB) and alpha.
  CScreenPictureBuilder(int32_t width, int32_t height, uint32_t rgb = 0, uint8_t alpha = 255);

  // Fills the rectangle (clipped to the picture).
  void FillRect(const SurfaceRect& rect, uint32_t rgb, uint8_t alpha = 255);
  // Fills the part's source rectangle {srcX, srcY, srcX + w, srcY + h} and adds a parts-table
  // entry drawing it at (x, y); returns the part number. Entry 0 is the first one added.
  uint32_t AddPart(int32_t x, int32_t y, const SurfaceRect& source, uint32_t rgb, uint8_t alpha = 255);
  // An entry for an area already drawn.
  uint32_t AddPartEntry(const ImagePartEntry& entry);

  int32_t GetWidth() const { return m_width; }
  int32_t GetHeight() const { return m_height; }
  const std::vector<ImagePartEntry>& GetParts() const { return m_parts; }
  // Pixel (x, y) as B, G, R, A bytes.
  const uint8_t* Pixel(int32_t x, int32_t y) const {
    return m_bgra.data() + (static_cast<size_t>(y) * m_width + x) * 4;
  }

  // The PXQ file (RGBA PNG plus the parts table); empty when the PNG cannot be written.
  std::vector<uint8_t> BuildPxq() const;

 private:
  int32_t m_width;
  int32_t m_height;
  std::vector<uint8_t> m_bgra;
  std::vector<ImagePartEntry> m_parts;
};

class CHitMaskBuilder {
 public:
  // A width x height mask of 255 (no button) everywhere.
  explicit CHitMaskBuilder(int32_t width = 800, int32_t height = 600);

  // Marks the rectangle (clipped) as the button.
  void AddButton(const SurfaceRect& rect, uint8_t button);
  uint8_t At(int32_t x, int32_t y) const { return m_pixels[static_cast<size_t>(y) * Stride() + x]; }

  // The PXM file (8-bit, grey palette).
  std::vector<uint8_t> BuildPxm() const;

 private:
  int32_t Stride() const { return (m_width + 3) & ~3; }
  int32_t m_width;
  int32_t m_height;
  std::vector<uint8_t> m_pixels;  // Stride() bytes per row
};
