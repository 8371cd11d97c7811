// Font description per language: the face the text code asks the font layer for, a second
// face to try, and the character set.
#pragma once

#include <cstdint>

struct FontDesc {
  char face[30];     // Shift-JIS, NUL-terminated
  char altFace[30];  // Shift-JIS, NUL-terminated
  uint32_t charset;  // 128 Shift-JIS, 0 ANSI, 129 Hangul, 136 Big5
};
