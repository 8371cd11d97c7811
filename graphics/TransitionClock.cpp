#include "graphics/TransitionClock.h"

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
  // Without a platform the clock is the process's own and the wait spins on it.
  while (!TimeReached(TransitionNow(), t)) TransitionIdle();
}

namespace {

CSkipRequestSource* installedSkipSource = nullptr;

}  // namespace

CSkipRequestSource* SetSkipRequestSource(CSkipRequestSource* source) {
  CSkipRequestSource* old = installedSkipSource;
  installedSkipSource = source;
  return old;
}

bool TransitionSkipRequested() {
  static CNoSkipRequests none;
  return (installedSkipSource ? *installedSkipSource : static_cast<CSkipRequestSource&>(none))
      .IsSkipRequested();
}

int32_t ScaleEffectDuration(int32_t duration, uint8_t effectSpeed, bool skipping) {
  if (skipping) return 0;
  int64_t speed = effectSpeed > 100 ? 100 : effectSpeed;
  return static_cast<int32_t>((100 - speed) * duration / 100);
}
