// The game clock: milliseconds of the platform clock minus the time spent paused (the
// application inactive), ticked once per idle pass; every animation and fade reads it.
#pragma once

#include <cstdint>

class CGameClock {
 public:
  CGameClock() = default;
  virtual ~CGameClock();

  // Timer resolution on and every field reset; the main window's creation calls it.
  void Start();
  // Timer resolution back to normal.
  void Stop();
  void Tick();
  void SetPaused(uint8_t paused);

  uint32_t m_now = 0;
  uint32_t m_prev = 0;
  uint32_t m_delta = 0;
  uint32_t m_pauseStart = 0;
  uint32_t m_pausedTotal = 0;
  uint8_t m_paused = 0;
};

extern CGameClock g_gameClock;
// Whether the fine timer resolution is asked for (our timers always have millisecond steps;
// the flag keeps the state the rest of the engine may test).
extern uint8_t g_timerResolutionOn;
void SetTimerResolution(uint8_t on);
