// The volume tables every sound path shares: levels 0-255 to millibels, and the logarithmic
// curve that music, effect and voice fades follow.
#pragma once

#include <cstdint>

inline constexpr int kFadeCurveLength = 500;

// 256 millibel values indexed by level; entry 0 is -10000, entry 255 is 0.
extern const int32_t MillibelVolumeTable[256];
// 500 millibel values: -10000 at 0 rising logarithmically to 0 at 499.
extern const int32_t SoundFadeCurve[kFadeCurveLength];

// The volume of a curve fade at curve index `index` (0-499) for the reference volume
// `reference` in millibels.
int32_t CurveFadeVolume(int index, int32_t reference);

// An object with its own copy of the level table, for users that keep one.
class CVolumeTable {
 public:
  CVolumeTable();
  // Millibels of `level`, taken modulo 256.
  int32_t Lookup(uint32_t level) const { return m_values[level & 0xFF]; }

 private:
  int32_t m_values[256];
};
