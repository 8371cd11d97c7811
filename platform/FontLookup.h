// Finding the font file for a font description through fontconfig, falling back to an installed
// Japanese gothic face so that Shift-JIS text never ends up in a face without Japanese glyphs.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Font.h"

struct FontFileMatch {
  std::string path;
  int32_t index = 0;         // face index inside the file
  bool syntheticBold = false;    // bold asked for, the face found is not bold
  bool syntheticItalic = false;  // italic asked for, the face found is upright
};

// False when no usable face is installed (for charset 128: none with Japanese glyphs).
bool FindFontFile(const FontRequest& req, FontFileMatch& match);
