/*
 * Derives game time from the platform clock by subtracting all paused time, so time stands still
 * during a pause and continues without a jump.
 */
#include "app/GameClock.h"

#include "platform/PlatformBackend.h"

void SetTimerResolution(uint8_t on) {
  // The platform clock already has millisecond steps; only the state is kept.
  if (on != g_timerResolutionOn) g_timerResolutionOn = on;
}

CGameClock::~CGameClock() { Stop(); }

void CGameClock::Start() {
  SetTimerResolution(1);
  m_now = 0;
  m_prev = 0;
  m_delta = 0;
  m_pauseStart = 0;
  m_pausedTotal = 0;
  m_paused = 0;
}

void CGameClock::Stop() { SetTimerResolution(0); }

void CGameClock::Tick() {
  if (m_paused) return;
  m_prev = m_now;
  m_now = PlatformTimeMs() - m_pausedTotal;
  // The first tick after Start has no earlier time, so the delta stays 0 instead of taking the
  // whole clock value.
  if (m_prev != 0) m_delta = m_now - m_prev;
}

void CGameClock::SetPaused(uint8_t paused) {
  paused = paused ? 1 : 0;
  if (paused == m_paused) return;
  uint32_t t = PlatformTimeMs();
  if (paused) {
    m_pauseStart = t;
    m_now = t - m_pausedTotal;
    m_delta = 0;
    SetTimerResolution(0);
    m_paused = 1;
  } else {
    // Pausing at 5000 and resuming at 8000 adds 3000 to the total, so the time is 5000 again.
    m_pausedTotal += t - m_pauseStart;
    m_now = t - m_pausedTotal;
    if (m_prev != 0) m_delta = m_now - m_prev;
    SetTimerResolution(1);
    m_paused = 0;
  }
}
