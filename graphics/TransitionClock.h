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
// Whether the player asks to skip what is running (Ctrl held, a click or Enter). Effects ask it
// from deep inside their loops, so one source is installed for the process: app/ installs its
// adapter over the input state while the application runs. (Seam style: see
// graphics/DisplayWindow.h.)
class CSkipRequestSource {
 public:
  virtual ~CSkipRequestSource() = default;
  virtual bool IsSkipRequested() = 0;
};

// No input: nothing is ever skipped.
class CNoSkipRequests : public CSkipRequestSource {
 public:
  bool IsSkipRequested() override { return false; }
};

// Installs the source (null: none); returns the previous one (null for none).
CSkipRequestSource* SetSkipRequestSource(CSkipRequestSource* source);
// The installed source's answer.
bool TransitionSkipRequested();
// (100 - speed) * duration / 100, truncated toward zero; 0 while skipping.
int32_t ScaleEffectDuration(int32_t duration, uint8_t effectSpeed, bool skipping);
