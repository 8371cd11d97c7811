// The quake: the whole game picture jumps up-left and down-right by its amplitude a given
// number of times, stepped from the frame tick; black bands cover what the shift uncovers.
#pragma once

#include <cstdint>

class CQuake {
 public:
  enum class StepResult : uint8_t { kNone, kMoved, kEnded };

  // False (nothing started) when count < 1, duration < 1, or both amplitudes below 1.
  bool StartQuake(int32_t count, int32_t dx, int32_t dy, int32_t duration);
  // Takes the next step once now has passed the next step time; kMoved: the window shows the
  // picture shifted (phase, scroll and bands set); kEnded: back in place, the quake is over.
  StepResult QuakeUpdate(uint32_t now);
  // Picture offset on the window in the current phase: (-dx, -dy), (dx, dy), or (0, 0).
  int32_t OffsetX() const { return m_quakePhase == 2 ? -m_quakeDx : m_quakePhase == 1 ? m_quakeDx : 0; }
  int32_t OffsetY() const { return m_quakePhase == 2 ? -m_quakeDy : m_quakePhase == 1 ? m_quakeDy : 0; }

  uint8_t m_quakeActive = 0;
  uint32_t m_quakeCount = 0;
  int32_t m_quakeDx = 0;
  int32_t m_quakeDy = 0;
  uint32_t m_quakeDuration = 0;
  uint32_t m_quakeNextTime = 0;
  uint8_t m_quakePhase = 0;  // 0 before the first step, 2 up-left, 1 down-right
  uint16_t m_quakeDone = 0;
  int32_t m_quakeScroll[2] = {};
  int32_t m_quakeBand[2] = {};  // x of the vertical band, y of the horizontal band
};
