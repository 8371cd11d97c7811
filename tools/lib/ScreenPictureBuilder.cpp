/*
 * Paints rectangles into plain pixel buffers and hands them to the PNG, PXQ and PXM writers. The
 * picture builder collects a parts table beside its pixels; the mask builder stores a button
 * number in each pixel.
 */
#include "tools/lib/ScreenPictureBuilder.h"

#include <algorithm>

#include "tools/lib/PngWriter.h"
#include "tools/lib/PxmWriter.h"
#include "tools/lib/PxqWriter.h"

namespace {

// Part entries hold 16-bit fields; values beyond them stop at the limit instead of wrapping.
int16_t Short(int32_t v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }

}  // namespace

// Sizes below 1 become 1, so the buffer is never empty.
CScreenPictureBuilder::CScreenPictureBuilder(int32_t width, int32_t height, uint32_t rgb, uint8_t alpha)
    : m_width(std::max(width, 1)), m_height(std::max(height, 1)),
      m_bgra(static_cast<size_t>(m_width) * m_height * 4) {
  FillRect({0, 0, m_width, m_height}, rgb, alpha);
}

// Overwrites colour and alpha without blending. 0x112233 is stored as 33, 22, 11, then the alpha.
void CScreenPictureBuilder::FillRect(const SurfaceRect& rect, uint32_t rgb, uint8_t alpha) {
  const SurfaceRect r = RectIntersection(rect, {0, 0, m_width, m_height});
  for (int32_t y = r.top; y < r.bottom; ++y) {
    for (int32_t x = r.left; x < r.right; ++x) {
      uint8_t* p = m_bgra.data() + (static_cast<size_t>(y) * m_width + x) * 4;
      p[0] = static_cast<uint8_t>(rgb);
      p[1] = static_cast<uint8_t>(rgb >> 8);
      p[2] = static_cast<uint8_t>(rgb >> 16);
      p[3] = alpha;
    }
  }
}

// Only the painting is clipped; the entry keeps the source rectangle as given, even where it
// leaves the picture.
uint32_t CScreenPictureBuilder::AddPart(int32_t x, int32_t y, const SurfaceRect& source, uint32_t rgb,
                                        uint8_t alpha) {
  FillRect(source, rgb, alpha);
  return AddPartEntry({Short(x), Short(y), Short(source.left), Short(source.top), Short(source.Width()),
                       Short(source.Height())});
}

uint32_t CScreenPictureBuilder::AddPartEntry(const ImagePartEntry& entry) {
  m_parts.push_back(entry);
  return static_cast<uint32_t>(m_parts.size() - 1);
}

std::vector<uint8_t> CScreenPictureBuilder::BuildPxq() const {
  std::vector<uint8_t> png;
  if (!WritePng(m_width, m_height, m_bgra.data(), PngKind::kRgba, false, png)) return {};
  PxqWriteOptions options;
  options.withParts = true;
  options.parts = m_parts;
  return WritePxq(png, options);
}

// Rows are padded to a multiple of four, so a width of 801 takes 804 bytes. Stride() reads
// m_width, which must therefore stay declared before m_pixels.
CHitMaskBuilder::CHitMaskBuilder(int32_t width, int32_t height)
    : m_width(std::max(width, 1)), m_height(std::max(height, 1)),
      m_pixels(static_cast<size_t>(Stride()) * m_height, 255) {}

// Where buttons overlap, the later one wins. A rectangle wholly outside marks nothing.
void CHitMaskBuilder::AddButton(const SurfaceRect& rect, uint8_t button) {
  const SurfaceRect r = RectIntersection(rect, {0, 0, m_width, m_height});
  for (int32_t y = r.top; y < r.bottom; ++y)
    std::fill_n(m_pixels.begin() + static_cast<size_t>(y) * Stride() + r.left, std::max(r.Width(), 0), button);
}

std::vector<uint8_t> CHitMaskBuilder::BuildPxm() const {
  std::vector<uint8_t> palette(1024, 0);
  // Grey level i at index i, so a pixel's colour shows its button number.
  for (int i = 0; i < 256; ++i) palette[i * 4] = palette[i * 4 + 1] = palette[i * 4 + 2] = static_cast<uint8_t>(i);
  return WritePxm(m_width, m_height, palette.data(), m_pixels.data());
}
