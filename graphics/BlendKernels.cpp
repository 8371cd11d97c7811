/*
 * Blends rows of 4-byte pixels in two ways, a mix with one constant weight and a blend weighted by
 * an alpha plane times an opacity. The two row functions at the end check the requested form and
 * run its wide kernel, which returns how many pixels it covered. SSE2 then takes the groups of
 * four that are left, and a scalar loop finishes the row. The kernels therefore have to agree to
 * the byte, or a seam would show where one hands over to the next. The wide kernels use
 * instructions the processor may lack, so they are reached only after the availability check.
 */
#include "graphics/BlendKernels.h"

#include <cstring>

#if defined(__x86_64__)
// The vector forms are compiled for 64-bit x86 only, where SSE2 is part of the base instruction
// set. Other targets get the plain loops alone.
#define QV_BLEND_X86 1
#include <immintrin.h>
#endif

namespace {

// v / 255 rounded down, exact for 0 <= v <= 65,280.
inline uint32_t Div255(uint32_t v) { return (v + 1 + (v >> 8)) >> 8; }

// Starts at pixel from, where the vector forms stopped. Both products are cut to 8 bits before
// they are added, so the sum is at most 254 and fits a byte: s = d = 255 with a = 128 gives 127 +
// 126 = 253.
void MixPlain(uint8_t* dst, const uint8_t* src, size_t from, size_t count, uint32_t a) {
  const uint32_t na = 255 - a;
  for (size_t i = from; i < count; ++i)
    for (int c = 0; c < 3; ++c)
      dst[i * 4 + c] = static_cast<uint8_t>((src[i * 4 + c] * a >> 8) + (dst[i * 4 + c] * na >> 8));
}

// Scalar reference for the alpha forms. Alpha 200 at opacity 128 gives a = 25600 / 255 = 100; then
// s = 200 over d = 100 gives (20000 + 15500) >> 8 = 138.
void AlphaPlain(uint8_t* dst, const uint8_t* src, const uint8_t* alpha, size_t from, size_t count,
                uint32_t opacity) {
  for (size_t i = from; i < count; ++i) {
    const uint32_t a = Div255(alpha[i] * opacity);
    // The skip is not just for speed: with a = 0 the formula would turn a destination 255 into 254
    // and clear the fourth byte.
    if (a == 0) continue;
    const uint32_t na = 255 - a;
    uint8_t* d = dst + i * 4;
    const uint8_t* s = src + i * 4;
    for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>((s[c] * a + d[c] * na) >> 8);
    d[3] = 0;
  }
}

#if defined(QV_BLEND_X86)
// Asks for the bytes a few hundred pixels ahead: the blends read two frames at once, more
// streams than the processor's own prefetching keeps up with. A prefetch never faults.
inline void PrefetchAhead(const uint8_t* src, const uint8_t* dst, size_t at) {
  // 2048 bytes are 512 pixels. One call fetches a single cache line per row, 64 bytes or 16
  // pixels, so callers issue it once for every 16 pixels.
  _mm_prefetch(reinterpret_cast<const char*>(src + at * 4 + 2048), _MM_HINT_T0);
  _mm_prefetch(reinterpret_cast<const char*>(dst + at * 4 + 2048), _MM_HINT_T0);
}

// Both forms work on the even bytes (B, R) and the odd bytes (G, x) of each pixel as 16-bit
// lanes in place, so nothing is unpacked or packed.

size_t MixSse2(uint8_t* dst, const uint8_t* src, size_t count, uint32_t a) {
  // Covers whole groups of four pixels and returns the count done, leaving up to three for the
  // caller. Loads and stores are the unaligned kind, so rows may start at any address.
  const __m128i even = _mm_set1_epi16(0x00FF), odd = _mm_set1_epi16(static_cast<short>(0xFF00));
  const __m128i rgb = _mm_set1_epi32(0x00FFFFFF);
  // mulhi(x << 8, a) = x * a >> 8 and mulhi(x, a << 8) the same for x in the low byte.
  const __m128i aHi = _mm_set1_epi16(static_cast<short>(a << 8)), aLo = _mm_set1_epi16(static_cast<short>(a));
  const __m128i nHi = _mm_set1_epi16(static_cast<short>((255 - a) << 8)),
                nLo = _mm_set1_epi16(static_cast<short>(255 - a));
  size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i * 4));
    __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i * 4));
    // With x = 200 and a = 128, 200 * 0x8000 >> 16 = 100, the same as 200 * 128 >> 8. Each product
    // is cut before the add, as in MixPlain.
    __m128i e = _mm_add_epi16(_mm_mulhi_epu16(_mm_and_si128(s, even), aHi),
                              _mm_mulhi_epu16(_mm_and_si128(d, even), nHi));
    __m128i o = _mm_add_epi16(_mm_mulhi_epu16(_mm_and_si128(s, odd), aLo),
                              _mm_mulhi_epu16(_mm_and_si128(d, odd), nLo));
    // The odd results come out in the low byte of their lanes and are shifted back up. No even sum
    // exceeds 254, so nothing carries into the byte above it.
    __m128i r = _mm_or_si128(e, _mm_slli_epi16(o, 8));
    // The fourth byte was mixed along with green, so the destination's own value is put back here.
    r = _mm_or_si128(_mm_and_si128(r, rgb), _mm_andnot_si128(rgb, d));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i * 4), r);
  }
  return i;
}

// The target attribute enables AVX2 for this function alone, so the rest of the file still runs on
// processors without it. Same steps as MixSse2 on eight pixels, leaving up to seven.
__attribute__((target("avx2"))) size_t MixAvx2(uint8_t* dst, const uint8_t* src, size_t count, uint32_t a) {
  const __m256i even = _mm256_set1_epi16(0x00FF), odd = _mm256_set1_epi16(static_cast<short>(0xFF00));
  const __m256i rgb = _mm256_set1_epi32(0x00FFFFFF);
  const __m256i aHi = _mm256_set1_epi16(static_cast<short>(a << 8)), aLo = _mm256_set1_epi16(static_cast<short>(a));
  const __m256i nHi = _mm256_set1_epi16(static_cast<short>((255 - a) << 8)),
                nLo = _mm256_set1_epi16(static_cast<short>(255 - a));
  size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    // The loop moves 32 bytes at a time, so every second pass reaches a new 64-byte line.
    if ((i & 15) == 0) PrefetchAhead(src, dst, i);
    __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i * 4));
    __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i * 4));
    __m256i e = _mm256_add_epi16(_mm256_mulhi_epu16(_mm256_and_si256(s, even), aHi),
                                 _mm256_mulhi_epu16(_mm256_and_si256(d, even), nHi));
    __m256i o = _mm256_add_epi16(_mm256_mulhi_epu16(_mm256_and_si256(s, odd), aLo),
                                 _mm256_mulhi_epu16(_mm256_and_si256(d, odd), nLo));
    __m256i r = _mm256_or_si256(e, _mm256_slli_epi16(o, 8));
    // The byte blend takes r where the mask byte's top bit is set, which is B, G and R, and d for
    // the fourth byte.
    r = _mm256_blendv_epi8(d, r, rgb);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i * 4), r);
  }
  return i;
}

// The blend of one 16-bit lane set: (d << 8) - d + (s - d) * a = s*a + d*(255 - a), which is
// below 65,536, so lanes that wrap hold it exactly; its high byte is the result.
size_t AlphaSse2(uint8_t* dst, const uint8_t* src, const uint8_t* alpha, size_t count, uint32_t opacity) {
  const __m128i even = _mm_set1_epi16(0x00FF), odd = _mm_set1_epi16(static_cast<short>(0xFF00));
  const __m128i rgb = _mm_set1_epi32(0x00FFFFFF), zero = _mm_setzero_si128();
  const __m128i op = _mm_set1_epi16(static_cast<short>(opacity)), one = _mm_set1_epi16(1);
  size_t i = 0;
  // Groups skipped by the continue below still advance i, so the returned count includes them and
  // the plain loop does not visit them again.
  for (; i + 4 <= count; i += 4) {
    uint32_t a4;
    std::memcpy(&a4, alpha + i, 4);
    // This catches only raw alphas of zero. An alpha that becomes zero through the opacity is
    // handled by the keep mask further down.
    if (a4 == 0) continue;
    __m128i a = _mm_cvtsi32_si128(static_cast<int>(a4));
    a = _mm_unpacklo_epi8(a, zero);  // one 16-bit lane per pixel
    // The largest product, 255 * 255 = 65025, still fits an unsigned 16-bit lane.
    a = _mm_mullo_epi16(a, op);
    // Div255 on lanes: the largest sum is 65025 + 1 + 254 = 65280, so it cannot wrap, and it
    // yields 255.
    a = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(a, one), _mm_srli_epi16(a, 8)), 8);
    a = _mm_unpacklo_epi16(a, a);  // both lanes of each pixel
    __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i * 4));
    __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i * 4));
    __m128i dE = _mm_and_si128(d, even), dO = _mm_srli_epi16(d, 8);
    // The difference s - d may be negative and wrap. With s = 10, d = 200, a = 100 the lane holds
    // 51000 - 19000 = 32000, and its high byte is 125.
    __m128i e = _mm_add_epi16(_mm_sub_epi16(_mm_slli_epi16(dE, 8), dE),
                              _mm_mullo_epi16(_mm_sub_epi16(_mm_and_si128(s, even), dE), a));
    __m128i o = _mm_add_epi16(_mm_sub_epi16(_mm_slli_epi16(dO, 8), dO),
                              _mm_mullo_epi16(_mm_sub_epi16(_mm_srli_epi16(s, 8), dO), a));
    // Blue and red move down to the low bytes, while green already sits in the high byte of its
    // lane. The last mask clears the fourth byte.
    __m128i r = _mm_and_si128(_mm_or_si128(_mm_srli_epi16(e, 8), _mm_and_si128(o, odd)), rgb);
    // Pixels whose scaled alpha is zero take all four bytes from d, matching the skip in
    // AlphaPlain.
    __m128i keep = _mm_cmpeq_epi32(a, zero);  // a == 0 in both lanes of the pixel
    r = _mm_or_si128(_mm_and_si128(keep, d), _mm_andnot_si128(keep, r));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i * 4), r);
  }
  return i;
}

// Eight pixels at index at, their scaled alphas in scaled[0..7].
__attribute__((target("avx2"), always_inline)) inline void Alpha8Avx2(uint8_t* dst, const uint8_t* src,
                                                                      const uint8_t* scaled, size_t at) {
  // Here dst and src are the row starts, indexed by at, while scaled has already been advanced to
  // this group.
  const __m256i even = _mm256_set1_epi16(0x00FF);
  const __m256i green = _mm256_set1_epi32(0x0000FF00);
  // Scaled alpha n into both 16-bit lanes of pixel n (each 128-bit half holds all eight).
  const __m256i spread = _mm256_setr_epi8(0, -1, 0, -1, 1, -1, 1, -1, 2, -1, 2, -1, 3, -1, 3, -1,
                                          4, -1, 4, -1, 5, -1, 5, -1, 6, -1, 6, -1, 7, -1, 7, -1);
  uint64_t a8;
  std::memcpy(&a8, scaled, 8);
  if (a8 == 0) return;
  // The byte shuffle works within each 128-bit half, so the eight alphas are copied to both halves
  // first. An index of -1 writes zero, which widens each alpha to 16 bits.
  __m256i a = _mm256_shuffle_epi8(_mm256_set1_epi64x(static_cast<long long>(a8)), spread);
  __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + at * 4));
  __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + at * 4));
  __m256i dE = _mm256_and_si256(d, even), dO = _mm256_srli_epi16(d, 8);
  __m256i e = _mm256_add_epi16(_mm256_sub_epi16(_mm256_slli_epi16(dE, 8), dE),
                               _mm256_mullo_epi16(_mm256_sub_epi16(_mm256_and_si256(s, even), dE), a));
  // Masking d with 0xFF00 gives dO << 8 directly and saves the shift used for the even lanes.
  __m256i o = _mm256_add_epi16(_mm256_sub_epi16(_mm256_andnot_si256(even, d), dO),
                               _mm256_mullo_epi16(_mm256_sub_epi16(_mm256_srli_epi16(s, 8), dO), a));
  // B and R from the high bytes of the even lanes, G from the odd one; the fourth byte 0.
  __m256i r = _mm256_or_si256(_mm256_srli_epi16(e, 8), _mm256_and_si256(o, green));
  r = _mm256_blendv_epi8(r, d, _mm256_cmpeq_epi32(a, _mm256_setzero_si256()));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + at * 4), r);
}

// Scales 32 alphas in one go, then blends them as four groups of eight. Up to 31 pixels remain for
// the narrower forms.
__attribute__((target("avx2"))) size_t AlphaAvx2(uint8_t* dst, const uint8_t* src, const uint8_t* alpha,
                                                 size_t count, uint32_t opacity) {
  const __m256i op = _mm256_set1_epi16(static_cast<short>(opacity)), one = _mm256_set1_epi16(1);
  // The aligned store below faults on an address that is not a multiple of 32.
  alignas(32) uint8_t scaled[32];
  size_t i = 0;
  for (; i + 32 <= count; i += 32) {
    PrefetchAhead(src, dst, i);
    PrefetchAhead(src, dst, i + 16);
    __m256i a32 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(alpha + i));
    if (_mm256_testz_si256(a32, a32)) continue;  // 32 transparent pixels
    // alpha * opacity / 255 for 32 pixels at once.
    __m256i lo = _mm256_mullo_epi16(_mm256_cvtepu8_epi16(_mm256_castsi256_si128(a32)), op);
    __m256i hi = _mm256_mullo_epi16(_mm256_cvtepu8_epi16(_mm256_extracti128_si256(a32, 1)), op);
    lo = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(lo, one), _mm256_srli_epi16(lo, 8)), 8);
    hi = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(hi, one), _mm256_srli_epi16(hi, 8)), 8);
    // The pack works per 128-bit half and leaves the quarters in the order lo, hi, lo, hi. 0xD8
    // picks quarters 0, 2, 1, 3 and so restores pixel order. Values are at most 255, so the
    // saturation changes none.
    _mm256_store_si256(reinterpret_cast<__m256i*>(scaled),
                       _mm256_permute4x64_epi64(_mm256_packus_epi16(lo, hi), 0xD8));
    Alpha8Avx2(dst, src, scaled, i);
    Alpha8Avx2(dst, src, scaled + 8, i + 8);
    Alpha8Avx2(dst, src, scaled + 16, i + 16);
    Alpha8Avx2(dst, src, scaled + 24, i + 24);
  }
  return i;
}

// GCC 12 takes the intrinsics' own "undefined" start values for uninitialised reads.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

// Sixteen pixels per step where the processor has AVX-512BW, the same formulas as above.
__attribute__((target("avx512f,avx512bw"))) size_t MixAvx512(uint8_t* dst, const uint8_t* src, size_t count,
                                                              uint32_t a) {
  const __m512i even = _mm512_set1_epi16(0x00FF), odd = _mm512_set1_epi16(static_cast<short>(0xFF00));
  const __m512i aHi = _mm512_set1_epi16(static_cast<short>(a << 8)), aLo = _mm512_set1_epi16(static_cast<short>(a));
  const __m512i nHi = _mm512_set1_epi16(static_cast<short>((255 - a) << 8)),
                nLo = _mm512_set1_epi16(static_cast<short>(255 - a));
  // One mask bit per byte: each hex digit 7 is binary 0111, which takes B, G and R from the result
  // and the fourth byte from the destination.
  const __mmask64 rgb = 0x7777777777777777ull;
  size_t i = 0;
  for (; i + 16 <= count; i += 16) {
    PrefetchAhead(src, dst, i);
    __m512i s = _mm512_loadu_si512(src + i * 4);
    __m512i d = _mm512_loadu_si512(dst + i * 4);
    __m512i e = _mm512_add_epi16(_mm512_mulhi_epu16(_mm512_and_si512(s, even), aHi),
                                 _mm512_mulhi_epu16(_mm512_and_si512(d, even), nHi));
    __m512i o = _mm512_add_epi16(_mm512_mulhi_epu16(_mm512_and_si512(s, odd), aLo),
                                 _mm512_mulhi_epu16(_mm512_and_si512(d, odd), nLo));
    __m512i r = _mm512_or_si512(e, _mm512_slli_epi16(o, 8));
    _mm512_storeu_si512(dst + i * 4, _mm512_mask_blend_epi8(rgb, d, r));
  }
  return i;
}

__attribute__((target("avx512f,avx512bw"))) size_t AlphaAvx512(uint8_t* dst, const uint8_t* src,
                                                                const uint8_t* alpha, size_t count,
                                                                uint32_t opacity) {
  const __m512i even = _mm512_set1_epi16(0x00FF), green = _mm512_set1_epi32(0x0000FF00);
  const __m512i op = _mm512_set1_epi16(static_cast<short>(opacity)), one = _mm512_set1_epi16(1);
  size_t i = 0;
  for (; i + 16 <= count; i += 16) {
    PrefetchAhead(src, dst, i);
    __m128i a16 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(alpha + i));
    if (_mm_testz_si128(a16, a16)) continue;  // 16 transparent pixels
    // Alpha n scaled by the opacity into both 16-bit lanes of pixel n.
    __m512i a = _mm512_mullo_epi16(_mm512_cvtepu8_epi32(a16), op);
    // The alphas were widened to 32 bits, so the upper lane of each pixel is zero and stays so: (0
    // + 1 + 0) >> 8 = 0.
    a = _mm512_srli_epi16(_mm512_add_epi16(_mm512_add_epi16(a, one), _mm512_srli_epi16(a, 8)), 8);
    const __mmask16 keep = _mm512_cmpeq_epi32_mask(a, _mm512_setzero_si512());
    // Copies the alpha into the upper lane, which weights red. Without it red would be blended
    // with a = 0.
    a = _mm512_or_si512(a, _mm512_slli_epi32(a, 16));
    __m512i s = _mm512_loadu_si512(src + i * 4);
    __m512i d = _mm512_loadu_si512(dst + i * 4);
    __m512i dE = _mm512_and_si512(d, even), dO = _mm512_srli_epi16(d, 8);
    __m512i e = _mm512_add_epi16(_mm512_sub_epi16(_mm512_slli_epi16(dE, 8), dE),
                                 _mm512_mullo_epi16(_mm512_sub_epi16(_mm512_and_si512(s, even), dE), a));
    __m512i o = _mm512_add_epi16(_mm512_sub_epi16(_mm512_andnot_si512(even, d), dO),
                                 _mm512_mullo_epi16(_mm512_sub_epi16(_mm512_srli_epi16(s, 8), dO), a));
    __m512i r = _mm512_or_si512(_mm512_srli_epi16(e, 8), _mm512_and_si512(o, green));
    // A set bit selects the last operand, so kept pixels come from d.
    _mm512_storeu_si512(dst + i * 4, _mm512_mask_blend_epi32(keep, r, d));
  }
  return i;
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#endif

}  // namespace

// On builds without the x86 forms their cases are not compiled and fall to the default. The
// processor is asked once per feature, and the static keeps the answer.
bool IsBlendFormAvailable(BlendForm form) {
  switch (form) {
    case BlendForm::kPlain: return true;
#if defined(QV_BLEND_X86)
    case BlendForm::kSse2: return true;
    case BlendForm::kAvx2: {
      static const bool has = __builtin_cpu_supports("avx2");
      return has;
    }
    case BlendForm::kAvx512: {
      // Both features are required, since the kernels do 16-bit arithmetic and byte masking on
      // 512-bit registers, which the base set lacks.
      static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
      return has;
    }
#endif
    default: return false;
  }
}

// Tries the widest form first. It is the default argument of the row functions and so runs on
// every call that names no form, hence the cached result.
BlendForm BestBlendForm() {
  static const BlendForm best = IsBlendFormAvailable(BlendForm::kAvx512) ? BlendForm::kAvx512
                                : IsBlendFormAvailable(BlendForm::kAvx2) ? BlendForm::kAvx2
                                : IsBlendFormAvailable(BlendForm::kSse2) ? BlendForm::kSse2
                                                                         : BlendForm::kPlain;
  return best;
}

void MixRowConstant(uint8_t* dst, const uint8_t* src, size_t count, uint8_t alpha, BlendForm form) {
  // Any form may be passed; one this processor cannot run becomes the plain loop.
  if (!IsBlendFormAvailable(form)) form = BlendForm::kPlain;
  size_t i = 0;
#if defined(QV_BLEND_X86)
  if (form == BlendForm::kAvx512) i = MixAvx512(dst, src, count, alpha);
  if (form == BlendForm::kAvx2) i = MixAvx2(dst, src, count, alpha);
  // SSE2 also follows the wider forms to shorten the scalar tail. For 23 pixels with AVX-512: 16
  // wide, 4 by SSE2, 3 plain. The kernel counts from zero, so its pointers are advanced, whereas
  // MixPlain takes the start index.
  if (form != BlendForm::kPlain) i += MixSse2(dst + i * 4, src + i * 4, count - i, alpha);
#endif
  MixPlain(dst, src, i, count, alpha);
}

void BlendRowAlphaOpacity(uint8_t* dst, const uint8_t* src, const uint8_t* alpha, size_t count,
                          uint8_t opacity, BlendForm form) {
  if (!IsBlendFormAvailable(form)) form = BlendForm::kPlain;
  size_t i = 0;
#if defined(QV_BLEND_X86)
  if (form == BlendForm::kAvx512) i = AlphaAvx512(dst, src, alpha, count, opacity);
  if (form == BlendForm::kAvx2) i = AlphaAvx2(dst, src, alpha, count, opacity);
  // The alpha pointer advances one byte per pixel, the other two four. For 45 pixels with AVX2: 32
  // wide, 12 by SSE2, 1 plain.
  if (form != BlendForm::kPlain) i += AlphaSse2(dst + i * 4, src + i * 4, alpha + i, count - i, opacity);
#endif
  AlphaPlain(dst, src, alpha, i, count, opacity);
}
