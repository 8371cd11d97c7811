#include "graphics/SurfaceKernels.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

void BlendRowAlpha(uint8_t* dst, const uint8_t* src, const uint8_t* alpha, size_t count) {
  size_t i = 0;
#if defined(__SSE2__)
  // Four pixels per step: bytes widened to 16-bit lanes, s*a + d*(256-a) stays below 65,536,
  // shifted and packed back.
  const __m128i zero = _mm_setzero_si128();
  const __m128i k256 = _mm_set1_epi16(256);
  for (; i + 4 <= count; i += 4) {
    uint32_t a4;
    std::memcpy(&a4, alpha + i, 4);
    if (a4 == 0) continue;  // nothing to do for four transparent pixels
    __m128i a = _mm_cvtsi32_si128(static_cast<int>(a4));
    a = _mm_unpacklo_epi8(a, a);   // a0 a0 a1 a1 a2 a2 a3 a3
    a = _mm_unpacklo_epi16(a, a);  // a0 x4, a1 x4, a2 x4, a3 x4
    __m128i aLo = _mm_unpacklo_epi8(a, zero);
    __m128i aHi = _mm_unpackhi_epi8(a, zero);
    __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i * 4));
    __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i * 4));
    __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), aLo),
                               _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), _mm_sub_epi16(k256, aLo)));
    __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), aHi),
                               _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), _mm_sub_epi16(k256, aHi)));
    lo = _mm_srli_epi16(lo, 8);
    hi = _mm_srli_epi16(hi, 8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i * 4), _mm_packus_epi16(lo, hi));
  }
#endif
  for (; i < count; ++i) {
    unsigned a = alpha[i];
    if (a == 0) continue;
    for (int k = 0; k < 4; ++k) {
      unsigned s = src[i * 4 + k], d = dst[i * 4 + k];
      dst[i * 4 + k] = static_cast<uint8_t>((s * a + d * (256 - a)) >> 8);
    }
  }
}

void FillRow32(uint8_t* dst, uint32_t value, size_t count) {
  uint8_t px[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                   static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
  for (size_t i = 0; i < count; ++i) std::memcpy(dst + i * 4, px, 4);
}

void XorRow32(uint8_t* dst, uint32_t value, size_t count) {
  uint8_t px[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                   static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
  for (size_t i = 0; i < count * 4; ++i) dst[i] ^= px[i & 3];
}

void OrBytes(uint8_t* dst, const uint8_t* src, size_t count) {
  for (size_t i = 0; i < count; ++i) dst[i] |= src[i];
}
