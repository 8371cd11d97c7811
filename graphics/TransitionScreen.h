// What the timed display effects draw through: the window they present frames on, immediate
// repaints, the message window composed over captured pictures, and the owner's state. The
// display provides one; tests provide a recording fake.
#pragma once

#include <cstdint>

#include "graphics/DibSurface.h"
#include "graphics/SurfaceTypes.h"

class CTransitionScreen {
 public:
  virtual ~CTransitionScreen() = default;

  // Shows srcRect of the shown surface at the window point (the display's Present).
  virtual void PresentShown(const SurfaceRect& srcRect, SurfacePoint windowPoint) = 0;
  // Copies the surface's rectangle straight onto the window at the point and shows it.
  virtual void BltToWindow(const CDibSurface& source, const SurfaceRect& srcRect,
                           SurfacePoint windowPoint) = 0;
  // Paints the window rectangle at once through the normal painting.
  virtual void RepaintNow(const SurfaceRect& windowRect) = 0;
  // Draws the part of the message window that lies in srcRect over target at destPoint.
  virtual void ComposeMessageWindow(CDibSurface& target, SurfacePoint destPoint,
                                    const SurfaceRect& srcRect) {
    (void)target;
    (void)destPoint;
    (void)srcRect;
  }
  // True while the main window is closing.
  virtual bool IsClosing() { return false; }
  // Tells the player (Shift-JIS text, exclamation icon).
  virtual void ShowWarning(const char* textSjis) { (void)textSjis; }
  // The overlay (work surface and its window rectangle) that windows above the game picture
  // are drawn from while a fade runs; null clears it.
  virtual void SetOverlay(CDibSurface* overlay, const SurfaceRect& windowRect) {
    (void)overlay;
    (void)windowRect;
  }
  // Set while frames are drawn straight from the shown surface, without the message window.
  virtual void SetInTransition(uint8_t on) { (void)on; }
};
