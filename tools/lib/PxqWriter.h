// Writing PXQ pictures: a 36-byte header, the PNG (scrambled when the scramble words are not both
// zero) and an optional parts table.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/SurfaceTypes.h"

struct PxqWriteOptions {
  uint32_t scramble0 = 0;
  uint32_t scramble1 = 0;
  bool withParts = false;  // sets flag 0x20 and writes the table after the PNG
  std::vector<ImagePartEntry> parts;
};

std::vector<uint8_t> WritePxq(const std::vector<uint8_t>& png, const PxqWriteOptions& options);
