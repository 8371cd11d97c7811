// Plain PNG pictures from game data.
#include <cstddef>
#include <cstdint>

#include "graphics/ImageDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto surface = DecodePng(data, size);
  if (surface && (!surface->HasAlpha() || surface->GetDepth() != 32)) __builtin_trap();
  return 0;
}
