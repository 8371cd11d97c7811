// What quick save and quick load ask of the full-motion movie player: they act only while the
// player exists and plays nothing.
//
// Seam: the screens declare what they need here; None() answers "exists, not running" for a
// manager without a window; app/ installs the adapter over the window's AVI player on the screen
// manager; tests/support/ScreenManagerFakes.h has a fake that can say otherwise.
#pragma once

class CScreenMovie {
 public:
  virtual ~CScreenMovie() = default;
  static CScreenMovie& None();

  // True when the movie player exists and no movie is running.
  virtual bool IsPlayerIdle() = 0;
};
