#include "graphics/SurfaceKernels.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

// (s * a + d * (256 - a)) >> 8 is rewritten as (d * 256 + (s - d) * a) >> 8: the true value lies
// in 0..65,280, so 16-bit lanes that wrap give it exactly with one multiply.
void BlendTail(uint8_t* dst, const uint8_t* src, const uint8_t* alpha, size_t from, size_t count) {
  for (size_t i = from; i < count; ++i) {
    unsigned a = alpha[i];
    if (a == 0) continue;
    for (int k = 0; k < 4; ++k) {
      unsigned s = src[i * 4 + k], d = dst[i * 4 + k];
      dst[i * 4 + k] = static_cast<uint8_t>((s * a + d * (256 - a)) >> 8);
    }
  }
}

#if defined(__x86_64__) || defined(__i386__)
// Eight pixels at pixel index at. Works on the even bytes (B, R) and odd bytes (G, x) of each
// pixel as 16-bit lanes in place, which saves unpacking and packing.
__attribute__((target("avx2"), always_inline)) inline void Blend8Avx2(uint8_t* dst, const uint8_t* src,
                                                                      const uint8_t* alpha, size_t at) {
  const __m256i lowBytes = _mm256_set1_epi16(0x00FF);
  const __m256i highBytes = _mm256_set1_epi16(static_cast<short>(0xFF00));
  // Spreads alpha byte n to both 16-bit lanes of pixel n (each 128-bit half holds all eight).
  const __m256i spread = _mm256_setr_epi8(0, -1, 0, -1, 1, -1, 1, -1, 2, -1, 2, -1, 3, -1, 3, -1,
                                          4, -1, 4, -1, 5, -1, 5, -1, 6, -1, 6, -1, 7, -1, 7, -1);
  uint64_t a8;
  std::memcpy(&a8, alpha + at, 8);
  __m256i a = _mm256_shuffle_epi8(_mm256_set1_epi64x(static_cast<long long>(a8)), spread);
  __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + at * 4));
  __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + at * 4));
  __m256i dEven = _mm256_and_si256(d, lowBytes), dOdd = _mm256_srli_epi16(d, 8);
  __m256i even = _mm256_mullo_epi16(_mm256_sub_epi16(_mm256_and_si256(s, lowBytes), dEven), a);
  __m256i odd = _mm256_mullo_epi16(_mm256_sub_epi16(_mm256_srli_epi16(s, 8), dOdd), a);
  even = _mm256_add_epi16(even, _mm256_slli_epi16(d, 8));
  odd = _mm256_add_epi16(odd, _mm256_andnot_si256(lowBytes, d));
  // The results are the high bytes of the lanes.
  __m256i out = _mm256_or_si256(_mm256_srli_epi16(even, 8), _mm256_and_si256(odd, highBytes));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + at * 4), out);
}

__attribute__((target("avx2"))) void BlendRowAvx2(uint8_t* dst, const uint8_t* src,
                                                  const uint8_t* alpha, size_t count) {
  size_t i = 0;
  for (; i + 32 <= count; i += 32) {
    // Transparent runs (the space around a sprite) are skipped 32 pixels at a time.
    __m256i a32 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(alpha + i));
    if (_mm256_testz_si256(a32, a32)) continue;
    Blend8Avx2(dst, src, alpha, i);
    Blend8Avx2(dst, src, alpha, i + 8);
    Blend8Avx2(dst, src, alpha, i + 16);
    Blend8Avx2(dst, src, alpha, i + 24);
  }
  for (; i + 8 <= count; i += 8) Blend8Avx2(dst, src, alpha, i);
  BlendTail(dst, src, alpha, i, count);
}
#endif

void BlendRowSse2(uint8_t* dst, const uint8_t* src, const uint8_t* alpha, size_t count) {
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (; i + 4 <= count; i += 4) {
    uint32_t a4;
    std::memcpy(&a4, alpha + i, 4);
    if (a4 == 0) continue;  // four transparent pixels
    __m128i a = _mm_cvtsi32_si128(static_cast<int>(a4));
    a = _mm_unpacklo_epi8(a, a);   // a0 a0 a1 a1 a2 a2 a3 a3
    a = _mm_unpacklo_epi16(a, a);  // a0 x4, a1 x4, a2 x4, a3 x4
    __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i * 4));
    __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i * 4));
    __m128i dLo = _mm_unpacklo_epi8(d, zero), dHi = _mm_unpackhi_epi8(d, zero);
    __m128i lo = _mm_mullo_epi16(_mm_sub_epi16(_mm_unpacklo_epi8(s, zero), dLo), _mm_unpacklo_epi8(a, zero));
    __m128i hi = _mm_mullo_epi16(_mm_sub_epi16(_mm_unpackhi_epi8(s, zero), dHi), _mm_unpackhi_epi8(a, zero));
    lo = _mm_srli_epi16(_mm_add_epi16(lo, _mm_slli_epi16(dLo, 8)), 8);
    hi = _mm_srli_epi16(_mm_add_epi16(hi, _mm_slli_epi16(dHi, 8)), 8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i * 4), _mm_packus_epi16(lo, hi));
  }
#endif
  BlendTail(dst, src, alpha, i, count);
}

using BlendRowFn = void (*)(uint8_t*, const uint8_t*, const uint8_t*, size_t);

BlendRowFn ChooseBlendRow() {
#if defined(__x86_64__) || defined(__i386__)
  if (__builtin_cpu_supports("avx2")) return BlendRowAvx2;
#endif
  return BlendRowSse2;
}

}  // namespace

void BlendRowAlpha(uint8_t* dst, const uint8_t* src, const uint8_t* alpha, size_t count) {
  static const BlendRowFn row = ChooseBlendRow();
  row(dst, src, alpha, count);
}

void BlendRowAlphaSse2(uint8_t* dst, const uint8_t* src, const uint8_t* alpha, size_t count) {
  BlendRowSse2(dst, src, alpha, count);
}

void FillRow32(uint8_t* dst, uint32_t value, size_t count) {
  uint8_t px[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                   static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
  // Black and white fills, the common ones, are one byte repeated.
  if (px[0] == px[1] && px[1] == px[2] && px[2] == px[3]) {
    std::memset(dst, px[0], count * 4);
    return;
  }
  for (size_t i = 0; i < count; ++i) std::memcpy(dst + i * 4, px, 4);
}

void XorRow32(uint8_t* dst, uint32_t value, size_t count) {
  // Pixels are little-endian words B, G, R, x; word-wide XOR lets the compiler vectorise.
  for (size_t i = 0; i < count; ++i) {
    uint32_t px;
    std::memcpy(&px, dst + i * 4, 4);
    px ^= value;
    std::memcpy(dst + i * 4, &px, 4);
  }
}

void OrBytes(uint8_t* dst, const uint8_t* src, size_t count) {
  for (size_t i = 0; i < count; ++i) dst[i] |= src[i];
}
