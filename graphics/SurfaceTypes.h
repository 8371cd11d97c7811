// Points, rectangles, image parts and colour values that surfaces are drawn with.
#pragma once

#include <cstdint>

#include "platform/PlatformTypes.h"

// Surfaces measure in the same points and rectangles as the window: left/top inclusive,
// right/bottom exclusive.
using SurfacePoint = PlatformPoint;
using SurfaceRect = PlatformRect;

// One entry of a picture's parts table, 12 bytes in files: where the part is drawn, then its
// rectangle inside the picture (source x, source y, width, height).
struct ImagePartEntry {
  int16_t x = 0;
  int16_t y = 0;
  int16_t srcX = 0;
  int16_t srcY = 0;
  int16_t width = 0;
  int16_t height = 0;
};

// Colours handed to drawing operations: 0x00BBGGRR.
constexpr uint32_t MakeColorRef(uint8_t r, uint8_t g, uint8_t b) {
  return uint32_t{r} | uint32_t{g} << 8 | uint32_t{b} << 16;
}

// A colour value as the 32-bit pixel 0x00RRGGBB (bytes B, G, R, 0 in memory).
constexpr uint32_t ColorRefToPixel(uint32_t colorRef) {
  return (colorRef & 0xFF) << 16 | (colorRef & 0xFF00) | (colorRef >> 16 & 0xFF);
}
