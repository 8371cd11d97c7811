// The frame-movie player as the display and the frame loop see it: a movie of the engine's own
// format loaded by name, started with a selector, stepped by the idle loop while it runs, and
// drawn or closed by the script. The player belongs to the sound and movie subsystem; app/
// installs it on the display. (Seam style: see graphics/DisplayWindow.h.)
#pragma once

#include <cstdint>

#include "graphics/SurfaceTypes.h"

class CDibSurface;

class CFrameMoviePlayer {
 public:
  virtual ~CFrameMoviePlayer() = default;

  // Loads the movie file (name as the script gives it, extension included); false when it
  // cannot be had.
  virtual bool Load(const char* name) = 0;
  virtual void Start(uint32_t selector) = 0;
  // Runs the movie's commands due at now; true when a frame was shown by this call.
  virtual bool Step(uint32_t now) = 0;
  // Leaves the last shown frame in the display's shown slot and stops running.
  virtual void DrawFinalFrame() = 0;
  // Frees the movie.
  virtual void Close() = 0;
  // Draws the final frame when running, then frees the movie (return to the title).
  virtual void Stop() = 0;
  // True while a movie is loaded and running: the idle loop steps it and presentation draws the
  // shown slot under it.
  virtual bool IsPlaying() = 0;
  // While the movie plays: the frame it shows and the window point of its top-left corner,
  // which presentation draws in place of the shown slot. Null otherwise.
  virtual const CDibSurface* GetShownFrame(SurfacePoint& at) = 0;
};

// No player: nothing loads, nothing plays.
class CNoFrameMoviePlayer : public CFrameMoviePlayer {
 public:
  bool Load(const char*) override { return false; }
  void Start(uint32_t) override {}
  bool Step(uint32_t) override { return false; }
  void DrawFinalFrame() override {}
  void Close() override {}
  void Stop() override {}
  bool IsPlaying() override { return false; }
  const CDibSurface* GetShownFrame(SurfacePoint&) override { return nullptr; }
};
