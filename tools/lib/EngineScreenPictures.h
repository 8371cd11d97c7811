// A plain set of pictures for the engine's confirm, title and menu screens, drawn by our own
// code: solid panels and buttons in distinct colours, laid out in screen coordinates, with the
// hit masks that go with them. The sample game ships them; the tests know their geometry.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "graphics/SurfaceTypes.h"

namespace screen_pictures {

// Confirm screen: the dialog panel (part 1 of each question picture) and its two buttons.
constexpr SurfaceRect kConfirmPanel{200, 200, 600, 400};
constexpr SurfaceRect kConfirmYes{260, 330, 360, 370};
constexpr SurfaceRect kConfirmNo{440, 330, 540, 370};
// Title screen: buttons 0-4 (start, load, extra, options, quit) in a column.
SurfaceRect TitleButton(int32_t i);
// Menu screen: buttons 0-3 (save, load, options, backlog) slide between x = 640 and their place;
// button 4 (close) stays.
SurfaceRect MenuButton(int32_t i);
constexpr int32_t kMenuSlideX = 640;

// Colours (0x00RRGGBB).
uint32_t ConfirmPanelColour(int32_t type);  // 0-4
// State 0 normal, 1 hover, 2 pressed (3 disabled for the menu).
uint32_t ConfirmButtonColour(int32_t button, int32_t state);
uint32_t TitleButtonColour(int32_t button, int32_t state);
uint32_t MenuButtonColour(int32_t button, int32_t state);
constexpr uint32_t kTitleBackground = 0x183060;  // tit_h, with the buttons drawn normal
constexpr uint32_t kTitleLogoFirst = 0xF0F0F0;   // tit_0
constexpr uint32_t kTitleLogoSecond = 0x101010;  // tit_1

// Every file by its name as the screens ask for it.
std::map<std::string, std::vector<uint8_t>> BuildEngineScreenPictures();

}  // namespace screen_pictures
