// Word-wise copy and zero fill for pixel rows and save blocks.
#pragma once

#include <cstddef>

// Copies n bytes (the regions must not overlap).
void CopyBytes(void* dst, const void* src, size_t n);
void ZeroBytes(void* dst, size_t n);
