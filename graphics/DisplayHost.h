// What the display needs from outside the graphics subsystem: the window canvas it paints on,
// immediate repaints, pictures from the image archive, the script's variables and the message
// window's composition. The main window provides one; tests provide a fake.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "graphics/DibSurface.h"
#include "graphics/SurfaceTypes.h"

class CDisplayHost {
 public:
  virtual ~CDisplayHost() = default;

  // Paints the window rectangle (window coordinates) at once, without erasing; the window's
  // paint handler comes back through CDisplay::Paint.
  virtual void RepaintNow(const SurfaceRect& rect) = 0;
  // The window's persistent 800x600 canvas, 4 bytes per pixel B, G, R, x; null without window.
  virtual uint8_t* GetCanvasPixels() = 0;
  virtual int32_t GetCanvasPitch() = 0;
  // Shows the canvas rectangle on the screen.
  virtual void PresentCanvas(const SurfaceRect& rect) = 0;

  // A picture of the image archive; unless quiet, a missing one is reported to the player.
  virtual std::unique_ptr<CDibSurface> LoadSurface(const char* name, bool quiet) = 0;
  // Name of the picture the main window keeps as the shown one (empty: none).
  virtual const char* GetShownImageName() { return ""; }
  // A script variable's value (0 without a script engine).
  virtual int32_t GetScriptVariable(int32_t index) {
    (void)index;
    return 0;
  }
  // Face name (Shift-JIS) and character set of the current language's font.
  virtual void GetFontFace(std::string& face, uint32_t& charset);
  // True while a frame movie plays into the shown slot.
  virtual bool IsMoviePlaying() { return false; }
  // Draws the message window, when there is one, over target at destPoint; srcRect is the
  // window area being presented.
  virtual void ComposeMessageWindow(CDibSurface& target, SurfacePoint destPoint,
                                    const SurfaceRect& srcRect) {
    (void)target;
    (void)destPoint;
    (void)srcRect;
  }
};
