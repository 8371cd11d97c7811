// The pictures of the system screens as the sample game ships them: the load, save, backlog and
// options screens' pictures (tools/lib/SlotScreenPictures.h, the same places and parts) with
// their buttons and pages labelled in the engine's font.
#pragma once

#include "tools/lib/SlotScreenPictures.h"

// Every screen picture and hit mask of the sample game, by file name.
ScreenPictureFiles MakeSampleScreenPictures();
