#include "graphics/TransitionClock.h"

#include <algorithm>

#include "app/InputState.h"
#include "platform/PlatformBackend.h"

uint32_t TransitionNow() { return PlatformTimeMs(); }

void TransitionIdle() {
  CPlatformBackend* p = GetPlatform();
  if (!p) return;
  // Pumping keeps the window alive during long effects; the events stay queued for the loop.
  p->HasPendingEvent();
  p->SleepMs(1);
}

void TransitionWaitUntil(uint32_t t) {
  // Without a platform the clock is the process's own and the wait spins on it. A close request
  // ends the wait: the effect then runs out at once and the window can close.
  while (!TimeReached(TransitionNow(), t) && !TransitionCloseRequested()) TransitionIdle();
}

bool TransitionCloseRequested() {
  CPlatformBackend* p = GetPlatform();
  return p && p->IsClosePending();
}

bool TransitionSkipRequested() {
  return (g_input && g_input->IsSkipRequested()) || TransitionCloseRequested();
}

int32_t ScaleEffectDuration(int32_t duration, uint8_t effectSpeed, bool skipping) {
  if (skipping) return 0;
  int64_t speed = effectSpeed > 100 ? 100 : effectSpeed;
  int64_t scaled = (100 - speed) * duration / 100;
  return static_cast<int32_t>(std::clamp<int64_t>(scaled, -kMaxEffectDurationMs, kMaxEffectDurationMs));
}
