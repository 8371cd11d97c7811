// Decoder of cursor and icon files held in memory (.cur, .ico, and the first frame of an
// animated .ani), for cursors loaded from the data archive and the window icon.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct DecodedCursor {
  int32_t width = 0;
  int32_t height = 0;
  int32_t hotX = 0;
  int32_t hotY = 0;
  std::vector<uint8_t> rgba;  // R, G, B, A per pixel, top row first
};

// Decodes the image whose width is closest to preferredSize (the deepest one among equals).
// False for anything that is not a well-formed file of these kinds; never reads outside data.
bool DecodeCursorFile(const uint8_t* data, size_t size, DecodedCursor& out, int32_t preferredSize = 32);
