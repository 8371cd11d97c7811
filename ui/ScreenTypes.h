// The records the system screens and the message window's button bar share: drawable rectangles,
// layer slots, arrow-key links, pre-rendered button looks, sprite moves and the confirm answer.
#pragma once

#include <cstdint>
#include <memory>

#include "graphics/DibSurface.h"
#include "graphics/SurfaceTypes.h"

// Button number meaning "no button" everywhere in the screens.
constexpr int32_t kNoButton = 255;

// The answer function of the confirm screen: (answer 1 yes / 0 no, user data); the result is
// not read.
using ConfirmCallback = int32_t (*)(int32_t answer, void* userData);

// One drawable rectangle: mode 0 copy, 1 alpha blend; source rectangle on a layer 0-31 and the
// point it is drawn to.
struct SpriteDesc {
  uint32_t mode = 0;
  int32_t x = 0;  // destination
  int32_t y = 0;
  int32_t srcX = 0;
  int32_t srcY = 0;
  int32_t width = 0;
  int32_t height = 0;
  uint32_t layer = 0;
};

struct SurfaceSize {
  int32_t width = 0;
  int32_t height = 0;
};

// Layer kinds: where a slot's surface comes from and who owns it.
enum ScreenLayerKind : int32_t {
  kLayerOwn = -1,            // made or loaded by the screen; the screen owns it (also: empty slot)
  kLayerCapturedScreen = 0,  // the game picture the open screens draw on
  kLayerThumbnailStrip = 1,  // the save-slot thumbnails, 112 x 84 each
  kLayerOwnCapture = 2,      // a fresh capture of the shown picture; the screen owns it
  kLayerFrameSurface = 3,    // the message window's frame surface
  kLayerVram0 = 4,           // 4-11: display VRAM slot 0-7
  kLayerVram7 = 11,
  kLayerExternal = 13,       // handed in by the caller, who keeps it
};

struct ScreenLayer {
  CDibSurface* surface = nullptr;
  int32_t kind = kLayerOwn;
  std::unique_ptr<CDibSurface> owned;  // set for kinds -1 and 2
};

// Arrow-key neighbours of one button (0-63 each): where each arrow goes, and where to try next
// when that candidate is rejected.
struct ButtonLinkRecord {
  uint8_t up = 0;
  uint8_t down = 0;
  uint8_t left = 0;
  uint8_t right = 0;
  uint8_t nextUp = 0;
  uint8_t nextDown = 0;
  uint8_t nextLeft = 0;
  uint8_t nextRight = 0;
};

// Button states, in the order of the state tables.
enum ButtonState : int32_t { kStateNormal = 0, kStateHover = 1, kStatePressed = 2, kStateDisabled = 3 };

// The pre-rendered look of one button in its four states, and where each state is composed from.
struct ButtonStateTable {
  SpriteDesc states[4];
  struct Source {
    int32_t backgroundLayer = -1;  // -1 none
    int32_t imageLayer = 0;
    uint32_t part = 0;
    uint8_t present = 0;
  } sources[4];
};

// A sprite sliding from one point to another on the captured game screen, with what lay under
// its path kept to be drawn back each frame.
struct SpriteMove {
  int32_t layer = 0;
  SurfaceRect source;
  SurfaceSize size;
  SurfacePoint delta;
  SurfacePoint from;
  SurfacePoint to;
  uint32_t duration = 0;
  uint32_t start = 0;
  std::unique_ptr<CDibSurface> background;
  SurfacePoint backgroundAt;  // where the background copy was taken from and goes back to
  uint8_t active = 0;
};

// How a message-log page is drawn (the message log's options, passed through unchanged).
struct LogPageStyle {
  int32_t nameHeight = 20;
  uint8_t textColour[4] = {255, 255, 255, 0};
  uint8_t shadowColour[4] = {0, 0, 0, 0};
  int32_t unused = 0;
  int32_t lineSpacing = 0;
};

// How DrawText draws (the display's simple text drawing).
struct ScreenTextStyle {
  int32_t smooth = 1;
  int32_t fontHeight = 16;
  uint32_t colour = 0xFFFFFF;  // 0x00RRGGBB
  int32_t bold = 0;
};
