// The sample game's story pictures and the message window's frames, drawn in code, with the
// places the scenario (sample/start.qss) and the checks need: the lanterns and the moon the
// player picks from on the river, and the message window's place and text area.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/SurfaceTypes.h"
#include "tools/lib/SampleArt.h"

namespace sample_scenes {

// The message window: its frames are 720 x 170, the name tab in the top 34 rows.
constexpr SurfacePoint kWindowPos{40, 420};
constexpr int32_t kFrameWidth = 720;
constexpr int32_t kFrameHeight = 170;
constexpr SurfaceRect kTextArea{28, 48, 28 + 664, 48 + 112};  // in the frame
constexpr int32_t kFontHeight = 20;
// Speakers: frame picture n is drawn for speaker n (0 narration, 1 and 2 with their name tab).
constexpr int32_t kSpeakers = 3;
const char* SpeakerName(int32_t speaker);  // UTF-8; "" for the narration

// The river at night: lanterns 1-3 (red, blue, gold) and the moon (area 4) the player picks
// from. The moon's area is its square; its reflection on the water picks it too, through the
// layout mask "MOONMASK.pxm" (the value 4 where the reflection is drawn), 160 x 90 at
// kMoonMaskAt.
constexpr SurfacePoint kMoonMaskAt{600, 300};
constexpr int32_t kAreaChoices = 4;
SurfaceRect AreaRect(int32_t area);  // 1..4, client coordinates
// A point inside the area's rectangle, and one on the moon's reflection (outside its square).
SurfacePoint AreaPoint(int32_t area);
SurfacePoint ReflectionPoint();

// The pictures: "SKY", "TOWN", "STALLS", "EMBLEM", "CARD" (the opening's title card), "NIGHT0" (the
// river) and "NIGHT1".."NIGHT4" (the area picked, lit), "END", the frames "MSGFRAME", "FW000",
// "FW001", "FW002", each with ".pxq".
std::vector<SamplePicture> DrawScenePictures();
// One picture by its name without extension; an empty picture for an unknown name.
SamplePicture DrawScenePicture(const std::string& name);
// The layout mask of the moon's reflection, as a PXM file.
std::vector<uint8_t> MakeMoonMask();

}  // namespace sample_scenes
