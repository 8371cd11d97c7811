// The sample game's message window, drawn in code: its frame, the speakers' name tabs, the row
// of ten system buttons on it with their hit mask, and the wait indicator; and the window drawn
// over a picture as the engine draws it, for the pictures the checks expect.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/SurfaceTypes.h"
#include "tools/lib/SampleArt.h"

namespace sample_window {

// The window: its frame is 720 x 170 at (40, 420) on the screen; the top 34 rows are clear
// but for the name tab at the left and the button row at the right.
constexpr SurfacePoint kWindowPos{40, 420};
constexpr int32_t kFrameWidth = 720;
constexpr int32_t kFrameHeight = 170;
constexpr SurfaceRect kTextArea{28, 48, 28 + 664, 48 + 112};  // in the frame
constexpr int32_t kFontHeight = 20;

// Speakers: the tab picture "FW00n" is drawn for speaker n: 1 Mina, 2 Haru with their names,
// 3 the narration (a clear tab). There is no "FW000", so the buttons drawn on the frame stay.
constexpr int32_t kNarrator = 3;
const char* SpeakerName(int32_t speaker);  // UTF-8; "" for the narration

// Button b (0 quit, 1 title, 2 options, 3 backlog, 4 skip, 5 auto, 6 load, 7 save, 8 quick load,
// 9 quick save) in the frame's coordinates, and on the screen.
constexpr int32_t kButtonCount = 10;
SurfaceRect ButtonRect(int32_t button);
SurfaceRect ButtonScreenRect(int32_t button);
const char* ButtonLabel(int32_t button);  // UTF-8
// Where the wait indicator is drawn in the frame; it moves while the game waits for a click.
SurfaceRect IndicatorRect();

// "MSGFRAME.pxq", "FW001.pxq" .. "FW003.pxq", "MSGBTN.pxq" (the buttons' states and hover
// overlays as parts) and "MSGWAIT.pxq" (the indicator's five parts).
std::vector<SamplePicture> DrawWindowPictures();
// "MSGMASK.pxm": the buttons' numbers where they lie on the screen.
std::vector<uint8_t> MakeButtonMask();

// What the buttons show at a wait (nothing skipping, saving and loading allowed).
struct BarState {
  bool twoLogPages = false;  // the backlog button is enabled
  bool quickSave = false;    // a quick save exists: the quick load button is enabled
};

// Draws the window over the 800x600 B, G, R, x picture as the engine shows it at a click wait:
// the line (a compiled text in the readable form, see TextStreamWriter.h) typed whole, the
// buttons as `bar` says, the indicator in its first place.
void ComposeWindow(std::vector<uint8_t>& bgrx, const std::string& line, const BarState& bar);

}  // namespace sample_window
