// Timed fades of the whole 800x600 picture to a flat colour, or from one to a slot's picture,
// drawn frame by frame on the window through a work surface.
#pragma once

#include <cstdint>

#include "graphics/DibSurface.h"
#include "graphics/TransitionScreen.h"

struct ColorFadeRequest {
  CDibSurface* shown = nullptr;           // the shown surface, seen from origin
  SurfacePoint origin;                    // the display's view origin
  const CDibSurface* picture = nullptr;   // fade-in target; null fades out to the colour
  int32_t duration = 0;                   // ms, already scaled
  uint8_t r = 0, g = 0, b = 0;
  bool watchClosing = false;              // the effect-thread form: gives up while closing
};

// Runs the fade to its end state (the colour, or the picture at the view origin). False when
// the work memory could not be had (the player was told; nothing was drawn).
bool RunColorFade(CTransitionScreen& screen, const ColorFadeRequest& request);
