// The pictures of the system screens as the sample game ships them: the title, menu and confirm
// screens drawn here with the places below, and the load, save, backlog and options screens'
// pictures (tools/lib/SlotScreenPictures.h, the same places and parts) with their buttons and
// pages labelled in the engine's font.
#pragma once

#include <cstdint>

#include "graphics/SurfaceTypes.h"
#include "tools/lib/SampleArt.h"
#include "tools/lib/SlotScreenPictures.h"

namespace sample_screens {

// The title's buttons 0 start, 1 load, 3 options and 4 quit in a column at the right; the
// extra button (2) is not shown and has no place in the mask.
SurfaceRect TitleButton(int32_t button);
// The title as it waits for the player: its picture with the buttons in their normal state.
SamplePicture DrawTitlePicture();
// The menu's buttons 0 save, 1 load, 2 options, 3 backlog and 4 close; the first four slide in
// from the right.
SurfaceRect MenuButton(int32_t button);
// The confirm screen's panel and its yes and no buttons.
constexpr SurfaceRect kConfirmPanel{200, 200, 600, 400};
constexpr SurfaceRect kConfirmYes{260, 330, 360, 370};
constexpr SurfaceRect kConfirmNo{440, 330, 540, 370};

}  // namespace sample_screens

// Every screen picture and hit mask of the sample game, by file name.
ScreenPictureFiles MakeSampleScreenPictures();
