// The row loops of the display's whole-surface blends (the constant mix and the alpha-plane blend
// at an opacity), each in a plain, an SSE2, an AVX2 and an AVX-512 form that give the same bytes. The best
// form the processor offers is used; the others are there for the tests.
#pragma once

#include <cstddef>
#include <cstdint>

enum class BlendForm { kPlain, kSse2, kAvx2, kAvx512 };

// The fastest form this processor runs.
BlendForm BestBlendForm();
bool IsBlendFormAvailable(BlendForm form);

// Constant mix: B, G, R become (s*a >> 8) + (d*(255 - a) >> 8); the fourth byte is kept.
// dst and src must not overlap.
void MixRowConstant(uint8_t* dst, const uint8_t* src, size_t count, uint8_t alpha,
                    BlendForm form = BestBlendForm());

// Alpha-plane blend at an opacity: a = alpha * opacity / 255 (rounded down); a pixel whose a
// is 0 is left as it is, any other gets B, G, R = (s*a + d*(255 - a)) >> 8 and a fourth byte 0.
// dst and src must not overlap.
void BlendRowAlphaOpacity(uint8_t* dst, const uint8_t* src, const uint8_t* alpha, size_t count,
                          uint8_t opacity, BlendForm form = BestBlendForm());
