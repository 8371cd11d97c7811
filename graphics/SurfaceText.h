// Text measuring and supersampled character drawing shared by the surface's text operations and
// the display's text drawing.
#pragma once

#include <cstdint>

#include "platform/Font.h"

class CSurfaceDC;
struct FontDesc;

// The font description text drawing builds from a language's FontDesc: its face and character
// set, the given cell height, weight (400 or 900) and italic.
FontRequest MakeFontRequest(const FontDesc& desc, int32_t height, int32_t weight, bool italic);

// Advance of one character in pixels, by the current text layout (GetTextSettings): byteCount * fontSize / 2 in layouts 0, 2 and 3 (and in
// layout 1 with the fixed-pitch switch), the measured width in layout 1, 0 in other layouts.
int32_t CharAdvance(CSurfaceDC* dc, const char* text, int32_t byteCount, int32_t fontSize);

// Draws one character at twice the size over a doubled copy of the background and averages
// each 2 x 2 block back down: smooth text over an opaque picture. 0, or -1 when the font or a
// buffer cannot be had (then nothing is drawn).
int32_t SupersampledTextOut(CSurfaceDC* dc, int32_t x, int32_t y, const char* text, int32_t byteCount);
