// Builds small cursor and icon files in memory for tests and fuzz seeds.
#pragma once

#include <cstdint>
#include <string>

// A .cur (type 2) or .ico (type 1) with one 32-bit image of width x height whose pixels are
// argb (alpha in the top byte), hot spot (hotX, hotY), and an all-opaque AND mask.
std::string MakeCursorFile(int width, int height, uint32_t argb, int hotX, int hotY, int type = 2);
// The same image as a 1-bit image with a two-colour palette and the given AND-mask byte.
std::string MakeMonoCursorFile(int width, int height, uint8_t colourBits, uint8_t maskBits);
// An animated cursor whose first frame is frame.
std::string MakeAnimatedCursor(const std::string& frame);
