// Rule transitions: the whole 800x600 picture replaced by a slot's picture in the order a
// grey-scale mask gives (soft threshold, hard threshold, or staggered per-pixel fades), and
// the reader of the ".bin" masks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics/DibSurface.h"
#include "graphics/TransitionScreen.h"

constexpr size_t kRuleMaskPixelOffset = 1078;

// Reads an 8-bit bitmap mask (width at byte 18, height at 22, rows of exactly width bytes from
// 1078, bottom row first) and scales it by nearest neighbour into 800x600 bytes, top row first.
// False when the file is too short for its header or for width x height pixels, or the sizes
// are not positive.
bool LoadRuleMask(const uint8_t* data, size_t size, std::vector<uint8_t>& mask800x600);

// The threshold of modes 0 and 1 after `elapsed` ms of effective time.
int32_t RuleSoftThreshold(int32_t elapsed, int32_t duration);
int32_t RuleHardThreshold(int32_t elapsed, int32_t duration);

struct RuleTransitionRequest {
  CDibSurface* dest = nullptr;          // the shown surface
  const CDibSurface* source = nullptr;  // the slot with the new picture
  int32_t mode = 0;
  int32_t duration = 0;                 // ms, scaled
  uint8_t reverse = 0;
  int32_t secondDuration = 0;           // mode 2's delay per mask step
  const std::vector<uint8_t>* mask = nullptr;  // 800x600 scaled mask; null: cannot be opened
};

// Runs the rule's frames (none when the mode is unknown, the mask missing or the time 0), then
// copies the new picture into dest and repaints the window.
void RunRuleTransition(CTransitionScreen& screen, const RuleTransitionRequest& request);

// One frame of the mode into frame from the two prepared 800x600 copies; `value` is the
// threshold (modes 0, 1) or the effective time (mode 2).
void RuleFrame(CDibSurface& frame, const CDibSurface& newPic, const CDibSurface& oldPic,
               const uint8_t* mask, int32_t mode, int32_t value, uint8_t reverse,
               int32_t fadeTime, int32_t stepDelay);
