/*
 * Computes one row of effect pixels at a time, and builds the tables that turn a rule mask into
 * weights. The rule pieces chain together: a table builder fills 256 entries, MapBytes looks each
 * mask byte up in them, and MixRowWeighted or SelectRow combines the two pictures by the result.
 * The row loops that have vector code run it first and leave the remaining pixels to a scalar loop
 * that continues from the same index. The paths must agree byte for byte, so a change to one
 * formula has to be made in each of its copies.
 */
#include "graphics/EffectKernels.h"

#include "graphics/BlendKernels.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// v / 255 rounded down, exact for 0 <= v <= 65,280.
inline uint32_t Div255(uint32_t v) { return (v + 1 + (v >> 8)) >> 8; }

#if defined(__SSE2__)
// Sixteen-bit lanes are just enough: the largest input, 255 * 255 = 65,025, becomes 65,025 + 1 +
// 254 = 65,280, which does not wrap and shifts down to 255.
inline __m128i Div255Epu16(__m128i v) {
  return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(v, _mm_set1_epi16(1)), _mm_srli_epi16(v, 8)), 8);
}
// Bytes 0-2 of the pixels i (of four) with (i & 1) == parity.
inline __m128i ParityMask(uint32_t parity) {
  // The arguments run from the highest pixel to the lowest, so parity 0 selects pixels 0 and 2.
  // The zero top byte keeps the fourth byte of each pixel out of the mask.
  return parity ? _mm_set_epi32(0x00FFFFFF, 0, 0x00FFFFFF, 0) : _mm_set_epi32(0, 0x00FFFFFF, 0, 0x00FFFFFF);
}
inline __m128i Select(__m128i mask, __m128i a, __m128i b) {  // a where mask, else b
  return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}
inline __m128i Load(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void Store(uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
// Four weight bytes spread over the 16-bit lanes of two pixels each (low, high half).
inline void SpreadWeights(const uint8_t* w, __m128i& lo, __m128i& hi) {
  uint32_t w4;
  std::memcpy(&w4, w, 4);
  __m128i a = _mm_cvtsi32_si128(static_cast<int>(w4));
  // Weights a b c d become aabbccdd and then aaaabbbbccccdddd. Unpacking with zero widens them,
  // leaving a and b in lo, c and d in hi.
  a = _mm_unpacklo_epi8(a, a);
  a = _mm_unpacklo_epi16(a, a);
  lo = _mm_unpacklo_epi8(a, _mm_setzero_si128());
  hi = _mm_unpackhi_epi8(a, _mm_setzero_si128());
}
#endif

}  // namespace

// One call writes only half the pixels, so covering a row takes two calls of opposite parity. A
// level above 255 would overflow the 16-bit products.
void CrossfadeRow(uint8_t* dst, const uint8_t* oldPx, const uint8_t* newPx, size_t count,
                  uint32_t level, uint32_t parity) {
  parity &= 1;
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i lv = _mm_set1_epi16(static_cast<int16_t>(level));
  const __m128i mask = ParityMask(parity);
  for (; i + 4 <= count; i += 4) {
    __m128i o = Load(oldPx + i * 4), n = Load(newPx + i * 4);
    __m128i oLo = _mm_unpacklo_epi8(o, zero), oHi = _mm_unpackhi_epi8(o, zero);
    __m128i nLo = _mm_unpacklo_epi8(n, zero), nHi = _mm_unpackhi_epi8(n, zero);
    // Each product is rounded down on its own, so the two divisions cannot be merged without
    // changing results. Old 200, new 100, level 128 gives 200 - 100 + 50 = 150. The sum stays
    // within a byte because the old part is at most 255 - level and the new part at most level.
    __m128i rLo = _mm_add_epi16(_mm_sub_epi16(oLo, Div255Epu16(_mm_mullo_epi16(oLo, lv))),
                                Div255Epu16(_mm_mullo_epi16(nLo, lv)));
    __m128i rHi = _mm_add_epi16(_mm_sub_epi16(oHi, Div255Epu16(_mm_mullo_epi16(oHi, lv))),
                                Div255Epu16(_mm_mullo_epi16(nHi, lv)));
    __m128i r = _mm_packus_epi16(rLo, rHi);
    // The store covers all four pixels, so dst is read back to keep the other parity and the
    // fourth bytes as they were.
    Store(dst + i * 4, Select(mask, r, Load(dst + i * 4)));
  }
#endif
  for (; i < count; ++i) {
    // The vector loop stops at a multiple of 4, and i still counts from the row start, so parity
    // means the same here.
    if ((i & 1) != parity) continue;
    for (int c = 0; c < 3; ++c) {
      uint32_t o = oldPx[i * 4 + c], n = newPx[i * 4 + c];
      dst[i * 4 + c] = static_cast<uint8_t>(o - Div255(o * level) + Div255(n * level));
    }
  }
}

void FadeColorRow(uint8_t* dst, const uint8_t* picture, size_t count, uint32_t level, uint8_t r,
                  uint8_t g, uint8_t b, uint32_t parity) {
  parity &= 1;
  // Needs level <= 255, as the unsigned subtraction would wrap.
  const uint32_t inv = 255 - level;
  // The colour's share is the same for the whole row and is worked out once, in B, G, R order.
  // Picture 100, colour 255, level 51 gives (5,100 + 52,020) / 255 = 224.
  const uint32_t colour[3] = {b * inv, g * inv, r * inv};
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i lv = _mm_set1_epi16(static_cast<int16_t>(level));
  const __m128i base = _mm_set_epi16(0, static_cast<int16_t>(colour[2]), static_cast<int16_t>(colour[1]),
                                     static_cast<int16_t>(colour[0]), 0, static_cast<int16_t>(colour[2]),
                                     static_cast<int16_t>(colour[1]), static_cast<int16_t>(colour[0]));
  const __m128i mask = ParityMask(parity);
  for (; i + 4 <= count; i += 4) {
    __m128i p = Load(picture + i * 4);
    // Unlike the crossfade, the sum is formed before a single division. It fits a lane because the
    // two weights add up to 255, which limits it to 65,025.
    __m128i lo = Div255Epu16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(p, zero), lv), base));
    __m128i hi = Div255Epu16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(p, zero), lv), base));
    Store(dst + i * 4, Select(mask, _mm_packus_epi16(lo, hi), Load(dst + i * 4)));
  }
#endif
  for (; i < count; ++i) {
    if ((i & 1) != parity) continue;
    for (int c = 0; c < 3; ++c)
      dst[i * 4 + c] = static_cast<uint8_t>(Div255(picture[i * 4 + c] * level + colour[c]));
  }
}

void BlendRowConstant(uint8_t* dst, const uint8_t* src, size_t count, uint8_t alpha) {
  MixRowConstant(dst, src, count, alpha);
}

#if defined(__x86_64__) || defined(__i386__)
#define QV_HAVE_AVX2_PATH 1
#include <immintrin.h>
namespace {
// Eight pixels per step; chosen at run time where the processor has AVX2 (the same results).
__attribute__((target("avx2"))) size_t MixRowWeightedAvx2(uint8_t* dst, const uint8_t* newPx,
                                                           const uint8_t* oldPx,
                                                           const uint8_t* weights, size_t count,
                                                           bool exactEnds) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i k255 = _mm256_set1_epi16(255);
  // Each weight byte into the four 16-bit lanes of its pixel, for the low and high unpacks.
  const __m256i spreadLo = _mm256_setr_epi8(0, -1, 0, -1, 0, -1, 0, -1, 1, -1, 1, -1, 1, -1, 1, -1,
                                            4, -1, 4, -1, 4, -1, 4, -1, 5, -1, 5, -1, 5, -1, 5, -1);
  // AVX2 unpacks within each 128-bit half, so the low unpack yields pixels 0, 1, 4, 5 and the high
  // one 2, 3, 6, 7; the indices follow that order. An index of -1 writes zero, which widens the
  // weight to 16 bits.
  const __m256i spreadHi = _mm256_setr_epi8(2, -1, 2, -1, 2, -1, 2, -1, 3, -1, 3, -1, 3, -1, 3, -1,
                                            6, -1, 6, -1, 6, -1, 6, -1, 7, -1, 7, -1, 7, -1, 7, -1);
  size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    __m256i n = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(newPx + i * 4));
    __m256i o = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(oldPx + i * 4));
    int64_t w8;
    std::memcpy(&w8, weights + i, 8);
    // The byte shuffle cannot reach across the 128-bit halves, so both halves get all eight
    // weights.
    __m256i wb = _mm256_set1_epi64x(w8);
    __m256i wLo = _mm256_shuffle_epi8(wb, spreadLo), wHi = _mm256_shuffle_epi8(wb, spreadHi);
    __m256i lo = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(n, zero), wLo),
                         _mm256_mullo_epi16(_mm256_unpacklo_epi8(o, zero), _mm256_sub_epi16(k255, wLo))), 8);
    __m256i hi = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(n, zero), wHi),
                         _mm256_mullo_epi16(_mm256_unpackhi_epi8(o, zero), _mm256_sub_epi16(k255, wHi))), 8);
    // Packing works in the same halves as the unpacking, which puts the pixels back in order.
    __m256i r = _mm256_packus_epi16(lo, hi);
    if (exactEnds) {
      __m256i w = _mm256_packus_epi16(wLo, wHi);
      r = _mm256_blendv_epi8(r, o, _mm256_cmpeq_epi8(w, zero));
      r = _mm256_blendv_epi8(r, n, _mm256_cmpeq_epi8(w, _mm256_set1_epi8(-1)));
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i * 4), r);
  }
  // The number of pixels done, a multiple of 8; the caller finishes the rest.
  return i;
}
bool HasAvx2() {
  // The processor is asked once and the answer kept. The AVX2 functions must not be entered when
  // this is false, since their instructions would fault.
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
}  // namespace
#endif

void MixRowWeighted(uint8_t* dst, const uint8_t* newPx, const uint8_t* oldPx,
                    const uint8_t* weights, size_t count, bool exactEnds) {
  size_t i = 0;
#if defined(QV_HAVE_AVX2_PATH)
  if (HasAvx2()) i = MixRowWeightedAvx2(dst, newPx, oldPx, weights, count, exactEnds);
#endif
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i k255 = _mm_set1_epi16(255);
  // After the AVX2 path at most seven pixels remain, so this loop then runs at most once.
  for (; i + 4 <= count; i += 4) {
    __m128i n = Load(newPx + i * 4), o = Load(oldPx + i * 4);
    __m128i wLo, wHi;
    SpreadWeights(weights + i, wLo, wHi);
    __m128i lo = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(n, zero), wLo),
                                              _mm_mullo_epi16(_mm_unpacklo_epi8(o, zero), _mm_sub_epi16(k255, wLo))), 8);
    __m128i hi = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(n, zero), wHi),
                                              _mm_mullo_epi16(_mm_unpackhi_epi8(o, zero), _mm_sub_epi16(k255, wHi))), 8);
    __m128i r = _mm_packus_epi16(lo, hi);
    // The weights add up to 255 but the shift divides by 256, so even a full weight darkens: 200 *
    // 255 >> 8 = 199. The end weights therefore copy the source pixel instead.
    if (exactEnds) {
      __m128i w = _mm_packus_epi16(wLo, wHi);  // each pixel's weight in its four bytes
      r = Select(_mm_cmpeq_epi8(w, zero), o, r);
      r = Select(_mm_cmpeq_epi8(w, _mm_set1_epi8(-1)), n, r);
    }
    Store(dst + i * 4, r);
  }
#endif
  for (; i < count; ++i) {
    uint32_t w = weights[i];
    for (int c = 0; c < 4; ++c) {
      uint32_t v = (newPx[i * 4 + c] * w + oldPx[i * 4 + c] * (255 - w)) >> 8;
      if (exactEnds && w == 0) v = oldPx[i * 4 + c];
      if (exactEnds && w == 255) v = newPx[i * 4 + c];
      dst[i * 4 + c] = static_cast<uint8_t>(v);
    }
  }
}

#if defined(QV_HAVE_AVX2_PATH)
namespace {
__attribute__((target("avx2"))) size_t SelectRowAvx2(uint8_t* dst, const uint8_t* newPx,
                                                      const uint8_t* oldPx, const uint8_t* select,
                                                      size_t count) {
  const __m256i zero = _mm256_setzero_si256();
  // Each select byte into the four bytes of its pixel.
  const __m256i spread = _mm256_setr_epi8(0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3,
                                          4, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6, 7, 7, 7, 7);
  size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    int64_t s8;
    std::memcpy(&s8, select + i, 8);
    __m256i sel = _mm256_shuffle_epi8(_mm256_set1_epi64x(s8), spread);
    __m256i n = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(newPx + i * 4));
    __m256i o = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(oldPx + i * 4));
    // The blend takes o where the comparison is all ones, that is, where the select byte is zero.
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i * 4),
                        _mm256_blendv_epi8(n, o, _mm256_cmpeq_epi8(sel, zero)));
  }
  return i;
}
}  // namespace
#endif

void SelectRow(uint8_t* dst, const uint8_t* newPx, const uint8_t* oldPx, const uint8_t* select,
               size_t count) {
  size_t i = 0;
#if defined(QV_HAVE_AVX2_PATH)
  if (HasAvx2()) i = SelectRowAvx2(dst, newPx, oldPx, select, count);
#endif
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (; i + 4 <= count; i += 4) {
    uint32_t s4;
    std::memcpy(&s4, select + i, 4);
    __m128i s = _mm_cvtsi32_si128(static_cast<int>(s4));
    s = _mm_unpacklo_epi8(s, s);
    s = _mm_unpacklo_epi16(s, s);
    // Comparing with zero, rather than using the byte itself as a mask, lets any non-zero value
    // choose the new pixel.
    __m128i useOld = _mm_cmpeq_epi8(s, zero);
    Store(dst + i * 4, Select(useOld, Load(oldPx + i * 4), Load(newPx + i * 4)));
  }
#endif
  for (; i < count; ++i) std::memcpy(dst + i * 4, (select[i] ? newPx : oldPx) + i * 4, 4);
}

void MapBytes(uint8_t* out, const uint8_t* mask, const uint8_t table[256], size_t count) {
  for (size_t i = 0; i < count; ++i) out[i] = table[mask[i]];
}

void BuildRuleSoftTable(uint8_t table[256], int32_t threshold, uint8_t reverse) {
  // Mask 0 keeps weight 0 at every threshold, so those pixels never change over.
  table[0] = 0;
  for (int32_t m = 1; m < 256; ++m) {
    int32_t m2 = reverse ? 256 - m : m;
    // m2 runs from 1 to 255, so a threshold of -255 gives all zeros and 254 gives 255 everywhere
    // but at mask 0. Mask 150 at threshold -100, not reversed, gives 50.
    table[m] = static_cast<uint8_t>(std::clamp(m2 + threshold, 0, 255));
  }
}

void BuildRuleHardTable(uint8_t table[256], int32_t threshold, uint8_t reverse) {
  for (int32_t m = 0; m < 256; ++m) {
    // Orders run from 1 to 255 and the comparison is strict, so the first pixels show at threshold
    // 2 and the last at 256.
    int32_t order = RuleOrder(static_cast<uint8_t>(m), reverse);
    table[m] = (order != 0 && order < threshold) ? 255 : 0;
  }
}

void BuildRuleTimedTable(uint8_t table[256], int32_t elapsed, int32_t fadeTime, int32_t stepDelay,
                         uint8_t reverse) {
  for (int32_t m = 0; m < 256; ++m) {
    // Mask 0 has order 0 and starts at once here, unlike in the other two tables. The product is
    // taken in 64 bits so that a long delay cannot overflow.
    int64_t start = int64_t{RuleOrder(static_cast<uint8_t>(m), reverse)} * stepDelay;
    int64_t t = elapsed - start;
    uint8_t w;
    // Mask 200, not reversed, has order 56; with stepDelay 10 it starts at 560. At elapsed 660 and
    // fadeTime 200 the weight is 100 * 255 / 200 = 127. A fadeTime of zero or less jumps to 255,
    // which also avoids the division by zero.
    if (t < 0) w = 0;
    else if (fadeTime <= 0 || t >= fadeTime) w = 255;
    else w = static_cast<uint8_t>(std::min<int64_t>(255, t * 255 / fadeTime));
    table[m] = w;
  }
}
