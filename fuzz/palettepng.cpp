// Palette PNG files that qvpic turns into PXM pictures.
#include <cstddef>
#include <cstdint>

#include "tools/lib/PngWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  IndexedImage image;
  if (ReadIndexedPng(data, size, image) &&
      image.indices.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height))
    __builtin_trap();
  return 0;
}
