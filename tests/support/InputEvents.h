// Mouse and key events as the platform delivers them, for tests that drive the main window
// through its message loop.
#pragma once

#include <cstdint>

#include "platform/PlatformTypes.h"
#include "platform/VirtualKeys.h"

// A button or move event at a client point. A press (or double click) carries its own button
// as down in its flags, a release and a move carry none.
inline PlatformEvent MouseEvent(PlatformEventType type, PlatformPoint point,
                                MouseButton button = MouseButton::Left) {
  PlatformEvent e;
  e.type = type;
  e.button = button;
  e.point = point;
  if (type == PlatformEventType::ButtonDown || type == PlatformEventType::ButtonDblClk)
    e.keyFlags = button == MouseButton::Left    ? kMkLButton
                 : button == MouseButton::Right ? kMkRButton
                                                : kMkMButton;
  return e;
}

// A key event, one message per press (auto-repeat arrives as further key-downs).
inline PlatformEvent KeyEvent(PlatformEventType type, uint32_t vk, uint32_t flags = 0) {
  PlatformEvent e;
  e.type = type;
  e.vk = vk;
  e.repeat = 1;
  e.keyFlags = flags;
  return e;
}
