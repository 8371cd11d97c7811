// Per-frame pixel loops of the fades, crossfades, blends and rule transitions, one row of 4-byte
// B, G, R, x pixels at a time. Each gives exactly the per-byte formula beside it.
#pragma once

#include <cstddef>
#include <cstdint>

// Crossfade at level L (0-255): B, G, R of every other pixel become
// old - old*L/255 + new*L/255 (integer divisions); pixel i is written when (i & 1) == parity.
// The fourth byte of dst is left alone.
void CrossfadeRow(uint8_t* dst, const uint8_t* oldPx, const uint8_t* newPx, size_t count,
                  uint32_t level, uint32_t parity);

// Fade between a picture and the colour (r, g, b) at level L: B, G, R of every other pixel become
// (pic*L + c*(255 - L)) / 255; pixel i is written when (i & 1) == parity; fourth byte kept.
void FadeColorRow(uint8_t* dst, const uint8_t* picture, size_t count, uint32_t level, uint8_t r,
                  uint8_t g, uint8_t b, uint32_t parity);

// Constant-alpha mix: B, G, R become (s*a >> 8) + (d*(255 - a) >> 8); fourth byte kept.
// dst and src must not overlap.
void BlendRowConstant(uint8_t* dst, const uint8_t* src, size_t count, uint8_t alpha);

// All four bytes become (new*w + old*(255 - w)) >> 8 with w the pixel's weight byte. With
// exactEnds a weight of 0 gives the old pixel and 255 the new one unchanged.
void MixRowWeighted(uint8_t* dst, const uint8_t* newPx, const uint8_t* oldPx,
                    const uint8_t* weights, size_t count, bool exactEnds);

// Every pixel is the new one where its select byte is non-zero, else the old one.
void SelectRow(uint8_t* dst, const uint8_t* newPx, const uint8_t* oldPx, const uint8_t* select,
               size_t count);

// out[i] = table[mask[i]].
void MapBytes(uint8_t* out, const uint8_t* mask, const uint8_t table[256], size_t count);

// Per-frame weight tables of the three rule modes, indexed by the mask byte m.
// Soft: 0 for m = 0, else clamp(m'' + threshold, 0, 255), m'' = m (reverse 0) or 256 - m.
void BuildRuleSoftTable(uint8_t table[256], int32_t threshold, uint8_t reverse);
// Hard: 255 where the new picture shows (m' != 0 and m' < threshold), else 0.
void BuildRuleHardTable(uint8_t table[256], int32_t threshold, uint8_t reverse);
// Timed: the pixel fades from m'*stepDelay for fadeTime ms; elapsed is the effective time.
void BuildRuleTimedTable(uint8_t table[256], int32_t elapsed, int32_t fadeTime, int32_t stepDelay,
                         uint8_t reverse);
// m' of the rule modes: m with reverse set, else 256 - m (0 stays 0).
inline int32_t RuleOrder(uint8_t m, uint8_t reverse) {
  return reverse ? m : (m == 0 ? 0 : 256 - m);
}
