// The window the display paints on: its persistent 800x600 canvas, immediate repaints, whether
// it is closing, and warnings to the player.
//
// Seam style used by every subsystem: the folder that needs a service declares a small abstract
// interface named for what it needs, with a do-nothing object used while the service is absent
// (callers never test for null); app/ holds the one adapter that binds it to the main window, and
// tests/support holds a recording fake.
#pragma once

#include <cstdint>

#include "graphics/SurfaceTypes.h"

class CDisplayWindow {
 public:
  virtual ~CDisplayWindow() = default;

  // Paints the window rectangle (window coordinates) at once, without erasing; the window's
  // paint handler comes back through CDisplay::Paint.
  virtual void RepaintNow(const SurfaceRect& rect) = 0;
  // The canvas, 4 bytes per pixel B, G, R, x; null without window.
  virtual uint8_t* GetCanvasPixels() = 0;
  virtual int32_t GetCanvasPitch() = 0;
  // Shows the canvas rectangle on the screen.
  virtual void PresentCanvas(const SurfaceRect& rect) = 0;
  // True while the window is closing (effects stop repainting then).
  virtual bool IsClosing() = 0;
  // Tells the player (Shift-JIS text, exclamation icon).
  virtual void ShowWarning(const char* textSjis) = 0;
};

// No window: no canvas, nothing painted or shown.
class CNoDisplayWindow : public CDisplayWindow {
 public:
  void RepaintNow(const SurfaceRect&) override {}
  uint8_t* GetCanvasPixels() override { return nullptr; }
  int32_t GetCanvasPitch() override { return 0; }
  void PresentCanvas(const SurfaceRect&) override {}
  bool IsClosing() override { return false; }
  void ShowWarning(const char*) override {}
};
