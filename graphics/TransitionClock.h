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
// True when the window has a close request waiting (the close box, a quit signal).
bool TransitionCloseRequested();
// The input state's skip request (false without one); a close request counts as one, so that
// every effect ends at once with its final picture and the window can close.
bool TransitionSkipRequested();
// No timed effect a script starts runs longer than this (a damaged scenario asked for days).
constexpr int32_t kMaxEffectDurationMs = 60 * 1000;
// (100 - speed) * duration / 100, truncated toward zero and held to +-kMaxEffectDurationMs; 0
// while skipping.
int32_t ScaleEffectDuration(int32_t duration, uint8_t effectSpeed, bool skipping);
