// The pixel loops under the surface operations, one row at a time. Each gives exactly the result
// of the per-pixel formula beside it; the tests hold every kernel against a plain loop.
#pragma once

#include <cstddef>
#include <cstdint>

// Blends count 4-byte pixels of src onto dst through one alpha byte per pixel: every byte c of
// the pixel becomes (src_c * a + dst_c * (256 - a)) >> 8, so a = 0 leaves the pixel as it was.
// dst and src must not overlap.
void BlendRowAlpha(uint8_t* dst, const uint8_t* src, const uint8_t* alpha, size_t count);

// The same with the SSE2 form only, whatever the processor offers (for the tests).
void BlendRowAlphaSse2(uint8_t* dst, const uint8_t* src, const uint8_t* alpha, size_t count);

// Sets count 32-bit pixels to value.
void FillRow32(uint8_t* dst, uint32_t value, size_t count);

// XORs count 32-bit pixels with value.
void XorRow32(uint8_t* dst, uint32_t value, size_t count);

// dst[i] |= src[i] for count bytes; dst and src must not overlap.
void OrBytes(uint8_t* dst, const uint8_t* src, size_t count);
