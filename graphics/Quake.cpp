/*
 * Steps a shake between two offsets, up-left and down-right. StartQuake stores the settings and
 * clears the progress, and QuakeUpdate then switches m_quakePhase whenever a step is due. The
 * offsets follow from the phase.
 */
#include "graphics/Quake.h"

#include "platform/PlatformBackend.h"

bool CQuake::StartQuake(int32_t count, int32_t dx, int32_t dy, int32_t duration) {
  if (count < 1 || duration < 1 || (dx < 1 && dy < 1)) return false;
  m_quakeCount = static_cast<uint32_t>(count);
  // A negative amplitude on one axis means no shaking on it; bands cannot have negative sizes.
  m_quakeDx = dx < 0 ? 0 : dx;
  m_quakeDy = dy < 0 ? 0 : dy;
  m_quakeDuration = static_cast<uint32_t>(duration);
  m_quakeActive = 1;
  m_quakePhase = 0;
  m_quakeDone = 0;
  m_quakeNextTime = 0;
  return true;
}

CQuake::StepResult CQuake::QuakeUpdate(uint32_t now) {
  if (!m_quakeActive) return StepResult::kNone;
  if (m_quakeNextTime != 0 && !TimeReached(now, m_quakeNextTime)) return StepResult::kNone;
  // Each shake has two steps, so 1000 ms and 5 shakes give 100 ms a step. StartQuake's check on
  // count keeps the divisor above zero.
  m_quakeNextTime = now + m_quakeDuration / (2 * m_quakeCount);
  if (m_quakeNextTime == 0) m_quakeNextTime = 1;  // 0 means "no step yet"
  const int32_t dx = m_quakeDx, dy = m_quakeDy;
  if (m_quakePhase == 2) {
    ++m_quakeDone;
    m_quakeScroll[0] = 2 * dx;
    m_quakeScroll[1] = 2 * dy;
    m_quakeBand[0] = 0;
    m_quakeBand[1] = 0;
    m_quakePhase = 1;
  } else {
    // The first step starts from rest and moves by dx; later ones come from the opposite side and
    // cross 2 * dx. With dx = 10 the uncovered band starts at x = 790.
    m_quakeScroll[0] = m_quakePhase == 0 ? -dx : -2 * dx;
    m_quakeScroll[1] = m_quakePhase == 0 ? -dy : -2 * dy;
    m_quakeBand[0] = 800 - dx;
    m_quakeBand[1] = 600 - dy;
    m_quakePhase = 2;
  }
  if (m_quakeDone == m_quakeCount) {
    // The last return step ends the quake, so phase 0 puts the picture at rest instead of
    // down-right.
    m_quakeActive = 0;
    m_quakePhase = 0;
    return StepResult::kEnded;
  }
  return StepResult::kMoved;
}
