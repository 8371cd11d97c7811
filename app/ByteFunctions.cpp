#include "app/ByteFunctions.h"

#include <cstring>

void CopyBytes(void* dst, const void* src, size_t n) {
  // memcpy already moves whole words and the tail byte-wise, and faster than a word loop.
  if (n) std::memcpy(dst, src, n);
}

void ZeroBytes(void* dst, size_t n) {
  if (n) std::memset(dst, 0, n);
}

bool IsShiftJisLeadByte(uint8_t c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

bool IsShiftJisTrailByte(uint8_t c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }

int ShiftJisCharSize(const char* text) {
  auto lead = static_cast<uint8_t>(text[0]);
  if (!IsShiftJisLeadByte(lead)) return 1;
  auto trail = static_cast<uint8_t>(text[1]);
  return trail != 0 && IsShiftJisTrailByte(trail) ? 2 : 1;
}

void SelectShiftJisCodePage() {}
void RestoreCodePage() {}
