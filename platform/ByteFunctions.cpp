#include "platform/ByteFunctions.h"

#include <cstring>

void CopyBytes(void* dst, const void* src, size_t n) {
  // memcpy already moves whole words and the tail byte-wise, and faster than a word loop.
  if (n) std::memcpy(dst, src, n);
}

void ZeroBytes(void* dst, size_t n) {
  if (n) std::memset(dst, 0, n);
}
