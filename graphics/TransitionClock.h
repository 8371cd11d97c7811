// Time and input as the blocking effects see them: the platform's millisecond clock, a wait
// that keeps the window responsive (events are pumped, not dispatched), and the skip request.
#pragma once

#include <cstdint>

#include "platform/PlatformBackend.h"

// The platform clock in ms (virtual under the headless backend).
uint32_t TransitionNow();
// One pass of waiting: pumps the window's events and yields for about a millisecond.
void TransitionIdle();
// Waits until the clock reaches t (at once when it has).
void TransitionWaitUntil(uint32_t t);
// The input state's skip request (false without one).
bool TransitionSkipRequested();
// (100 - speed) * duration / 100, truncated toward zero; 0 while skipping.
int32_t ScaleEffectDuration(int32_t duration, uint8_t effectSpeed, bool skipping);
