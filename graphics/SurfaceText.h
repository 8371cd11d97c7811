// Text measuring and supersampled character drawing shared by the surface's text operations and
// the display's text drawing.
#pragma once

#include <cstdint>

class CSurfaceDC;

// Text layout chosen by the language index (0 Japanese, 1 Western, 2 Korean, 3 Traditional
// Chinese), and the switch that gives layout 1 fixed half-width advances.
extern int32_t g_language;
extern int32_t g_fixedPitchFlag;

// Advance of one character in pixels: byteCount * fontSize / 2 in layouts 0, 2 and 3 (and in
// layout 1 with the fixed-pitch switch), the measured width in layout 1, 0 in other layouts.
int32_t CharAdvance(CSurfaceDC* dc, const char* text, int32_t byteCount, int32_t fontSize);

// Draws one character at twice the size over a doubled copy of the background and averages
// each 2 x 2 block back down: smooth text over an opaque picture. 0, or -1 when the font or a
// buffer cannot be had (then nothing is drawn).
int32_t SupersampledTextOut(CSurfaceDC* dc, int32_t x, int32_t y, const char* text, int32_t byteCount);

// Bytes of the Shift-JIS character at text: 2 for a lead byte followed by a trail byte, else 1.
int32_t SjisCharBytes(const char* text);
