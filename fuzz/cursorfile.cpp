// Cursor and icon files from the data archive (.cur, .ico, .ani).
#include <cstddef>
#include <cstdint>

#include "platform/CursorFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DecodedCursor out;
  if (DecodeCursorFile(data, size, out)) {
    if (out.rgba.size() != static_cast<size_t>(out.width) * out.height * 4) __builtin_trap();
    if (out.hotX < 0 || out.hotX >= out.width || out.hotY < 0 || out.hotY >= out.height) __builtin_trap();
  }
  DecodeCursorFile(data, size, out, 16);
  return 0;
}
