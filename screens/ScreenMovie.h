// What quick save and quick load ask of the full-motion movie player: they act only while the
// player exists and plays nothing.
//
// Seam: the screens declare what they need here; None() stands in until the movie player is
// built and answers "exists, not running"; app/ installs the adapter on the screen manager;
// tests/support/ScreenManagerFakes.h has a fake that can say otherwise.
#pragma once

class CScreenMovie {
 public:
  virtual ~CScreenMovie() = default;
  static CScreenMovie& None();

  // True when the movie player exists and no movie is running.
  virtual bool IsPlayerIdle() = 0;
};
