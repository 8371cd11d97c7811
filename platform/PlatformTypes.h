// Plain value types shared by the platform layer and the engine: points, rectangles, display
// modes, input events and the engine's message numbers.
#pragma once

#include <cstdint>

struct PlatformPoint {
  int32_t x = 0;
  int32_t y = 0;
};

// Left/top inclusive, right/bottom exclusive, as the engine's rectangles are everywhere.
struct PlatformRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
  bool Contains(PlatformPoint p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  bool IsEmpty() const { return right <= left || bottom <= top; }
  bool operator==(const PlatformRect&) const = default;
};

// Rectangle arithmetic for values that may come from scripts: every edge is held to the int32
// range instead of wrapping.
constexpr int32_t SaturateInt32(int64_t v) {
  return v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : static_cast<int32_t>(v);
}

// {x, y, x + w, y + h}, its far edges cut at the int32 range.
constexpr PlatformRect RectFromSize(int32_t x, int32_t y, int32_t w, int32_t h) {
  return {x, y, SaturateInt32(int64_t{x} + w), SaturateInt32(int64_t{y} + h)};
}

// The rectangle moved by (dx, dy). The offsets are 64-bit so that a negated int32 (an origin of
// INT32_MIN) can be passed as it is.
constexpr PlatformRect RectOffset(const PlatformRect& r, int64_t dx, int64_t dy) {
  return {SaturateInt32(r.left + dx), SaturateInt32(r.top + dy), SaturateInt32(r.right + dx),
          SaturateInt32(r.bottom + dy)};
}

// The area both rectangles cover; an empty result is all zeros.
inline PlatformRect RectIntersection(const PlatformRect& a, const PlatformRect& b) {
  PlatformRect r{a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
                 a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
  if (r.IsEmpty()) return {};
  return r;
}

// One display mode as the display reports it.
struct DisplayModeInfo {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t bitsPerPixel = 0;
  uint32_t refreshRate = 0;  // Hz; 0 = unknown
};

// The logical client area every point is measured in.
constexpr int32_t kClientWidth = 800;
constexpr int32_t kClientHeight = 600;

// Message numbers the engine posts or handles. The engine's own numbers are part of its
// behaviour (other subsystems post them), so they keep their values.
constexpr uint32_t kMsgClose = 0x0010;         // close request (window manager, signal, script)
constexpr uint32_t kMsgCommand = 0x0111;       // command id in wParam
constexpr uint32_t kMsgMouseMove = 0x0200;     // mouse move: key flags in wParam, x and y in lParam
constexpr uint32_t kMsgMouseWheel = 0x020A;    // wheel: delta in the high word of wParam
constexpr uint32_t kMsgGameThreadPriority = 0x405;
constexpr uint32_t kMsgStopMusicChannel = 0x441;
constexpr uint32_t kMsgCdFadeEnded = 0x510;
constexpr uint32_t kMsgMovieEvent = 0x713;
constexpr uint32_t kMsgMovieFrame = 0x714;    // the AVI movie has a picture due (a wake-up, no data)
constexpr uint32_t kMsgCdNotify = 0x3B9;       // CD-audio play notification, wParam = code
constexpr uint32_t kMsgProgramEnded = 0x0460;  // the program a script started has ended

// Mouse-message key flags.
constexpr uint32_t kMkLButton = 0x0001;
constexpr uint32_t kMkRButton = 0x0002;
constexpr uint32_t kMkShift = 0x0004;
constexpr uint32_t kMkControl = 0x0008;
constexpr uint32_t kMkMButton = 0x0010;

// One wheel notch.
constexpr int32_t kWheelDelta = 120;

enum class MouseButton : uint8_t { Left = 1, Right = 2, Middle = 3 };

// Size-message kinds.
enum class SizeType : uint8_t { Restored = 0, Minimized = 1, Maximized = 2 };

enum class PlatformEventType : uint8_t {
  None,
  Close,        // the user or the system asks the window to close
  Paint,        // part of the window must be drawn again: rect
  KeyDown,      // vk, repeat (1 per message; auto-repeat arrives as further key-downs)
  KeyUp,
  SysKeyDown,   // a key pressed while Alt is held (and F10)
  SysKeyUp,
  MouseMove,    // point, keyFlags
  ButtonDown,   // button, point, keyFlags
  ButtonUp,
  ButtonDblClk,
  MouseWheel,   // wheelDelta in units of 120 per notch, point in client coordinates
  ActivateApp,  // active: the application gains (1) or loses (0) the foreground
  Activate,     // active: the window gains or loses activation; minimized
  Size,         // sizeType, cx, cy
  Move,         // point: client-area origin in desktop coordinates
  SetCursor,    // inClient: the cursor is over the client area and wants its shape
  Posted,       // message, wParam, lParam from the posted-message queue
};

struct PlatformEvent {
  PlatformEventType type = PlatformEventType::None;
  uint32_t vk = 0;
  uint32_t repeat = 0;
  uint32_t keyFlags = 0;
  MouseButton button = MouseButton::Left;
  PlatformPoint point;
  int32_t wheelDelta = 0;
  uint8_t active = 0;
  uint8_t minimized = 0;
  SizeType sizeType = SizeType::Restored;
  int32_t cx = 0;
  int32_t cy = 0;
  uint8_t inClient = 0;
  PlatformRect rect;
  uint32_t message = 0;
  uintptr_t wParam = 0;
  intptr_t lParam = 0;
};

// Message-box buttons, icons and answers.
constexpr uint32_t kMbOk = 0x00;
constexpr uint32_t kMbYesNo = 0x04;
constexpr uint32_t kMbIconStop = 0x10;
constexpr uint32_t kMbIconQuestion = 0x20;
constexpr uint32_t kMbIconExclamation = 0x30;
constexpr uint32_t kMbIconInformation = 0x40;
constexpr int32_t kIdOk = 1;
constexpr int32_t kIdYes = 6;
constexpr int32_t kIdNo = 7;

// System cursor shapes the engine asks for.
enum class SystemCursor : uint8_t {
  Arrow, Wait, UpArrow, SizeWE, SizeNWSE, SizeNS, SizeNESW, SizeAll, No, IBeam, Cross, AppStarting
};

// Opaque cursor handle owned by the backend; null = none.
using CursorHandle = struct PlatformCursor*;
// Opaque icon handle owned by the backend; null = the default icon.
using IconHandle = struct PlatformIcon*;
