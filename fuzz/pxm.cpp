// PXM 8-bit pictures from game data: the tag, the header and the LZSS body.
#include <cstddef>
#include <cstdint>

#include "graphics/ImageDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CImageDecoder decoder;
  auto surface = decoder.LoadTaggedImage(data, size);
  if (surface && surface->GetDepth() != 8) __builtin_trap();
  return 0;
}
