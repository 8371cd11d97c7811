// What the window shows on the screen, and when. Showing a picture costs several milliseconds
// whatever part of it changed, while the step-by-step effects change small parts of it hundreds
// of times a second; the screen shows no more than one picture per refresh anyway. So changes
// are gathered in a copy of the window's picture and shown at once when the last picture was
// shown at least kMinIntervalMs ago (counted from the end of showing it, so that a slow screen
// still leaves the game time to draw); otherwise they wait until the interval has passed or the
// game waits for events, whichever comes first.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/PlatformTypes.h"

class CPresentPacer {
 public:
  static constexpr uint32_t kMinIntervalMs = 15;

  CPresentPacer();

  // Takes the rectangle of an 800x600 picture (rows `pitch` bytes apart, 4 bytes per pixel)
  // that changed at `now`; true when the changes are to be shown at once.
  bool OnChanged(const uint8_t* pixels, int32_t pitch, const PlatformRect& rect, uint32_t now);
  // True when waiting changes are to be shown now: they are due, or `force` (the game is about
  // to wait). The caller then shows TakeChanged().
  bool TakeDue(uint32_t now, bool force);
  // The part that changed since the last picture shown (empty: none); it is then cleared.
  PlatformRect TakeChanged();
  // The picture has been shown; `now` is the time after showing it.
  void OnShown(uint32_t now) {
    m_shownOnce = true;
    m_lastShown = now;
  }
  // The gathered picture, rows of GetPitch() bytes.
  const uint8_t* GetPixels() const { return m_picture.data(); }
  int32_t GetPitch() const { return kClientWidth * 4; }
  bool IsPending() const { return m_pending; }
  // How long from `now` until waiting changes are due (0: they are, or nothing waits).
  uint32_t MsUntilDue(uint32_t now) const {
    if (!m_pending || !m_shownOnce || now - m_lastShown >= kMinIntervalMs) return 0;
    return kMinIntervalMs - (now - m_lastShown);
  }
  // Forgets what waits (the window is gone).
  void Clear();

 private:
  std::vector<uint8_t> m_picture;
  PlatformRect m_changed;
  bool m_pending = false;
  bool m_shownOnce = false;
  uint32_t m_lastShown = 0;
};
