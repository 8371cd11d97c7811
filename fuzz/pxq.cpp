// PXQ pictures from game data: the header, the (scrambled) PNG inside and the parts table.
#include <cstddef>
#include <cstdint>

#include "graphics/ImageDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CImageDecoder decoder;
  auto surface = decoder.DecodePxq(data, size);
  if (surface && surface->m_partCount > CDibSurface::kMaxParts) __builtin_trap();
  return 0;
}
