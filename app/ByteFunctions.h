// Small shared helpers: word-wise copy and zero fill for pixel rows and save blocks, and the
// Shift-JIS character-size test every piece of text code uses.
#pragma once

#include <cstddef>
#include <cstdint>

// Copies n bytes (the regions must not overlap).
void CopyBytes(void* dst, const void* src, size_t n);
void ZeroBytes(void* dst, size_t n);

// 2 when text starts with a Shift-JIS lead byte followed by a valid trail byte, else 1. The
// text must hold at least one byte; a lead byte followed by the terminator is 1.
int ShiftJisCharSize(const char* text);
bool IsShiftJisLeadByte(uint8_t c);
bool IsShiftJisTrailByte(uint8_t c);
// The code-page switch of the runtime is not needed here (the test above is fixed to CP932);
// these keep the calls the text code makes.
void SelectShiftJisCodePage();
void RestoreCodePage();
