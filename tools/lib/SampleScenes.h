// The sample game's story pictures, drawn in code, with the places the scenario
// (sample/story.qss) and the checks need: the lanterns and the moon the player picks from on the
// river.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/SurfaceTypes.h"
#include "tools/lib/SampleArt.h"

namespace sample_scenes {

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
// river) and "NIGHT1".."NIGHT4" (the area picked, lit), "END", each with ".pxq".
std::vector<SamplePicture> DrawScenePictures();
// One picture by its name without extension; an empty picture for an unknown name.
SamplePicture DrawScenePicture(const std::string& name);
// The layout mask of the moon's reflection, as a PXM file.
std::vector<uint8_t> MakeMoonMask();

}  // namespace sample_scenes
