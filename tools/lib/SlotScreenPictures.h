// Pictures of the load, save, backlog and options screens drawn by our own code: page
// backgrounds, panels, the button pictures with their parts tables at the part numbers the
// screens use, and the hit masks. Used by the tests and by the sample game.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "graphics/SurfaceTypes.h"

using ScreenPictureFiles = std::map<std::string, std::vector<uint8_t>>;

// Where the slot screens' buttons lie on the screen.
namespace SlotPictures {
// Row r of a page (the frame part's size).
SurfaceRect RowRect(int32_t row);
// Tab of page p (0-5; 5 is the quick-slot tab), back, yes and no.
SurfaceRect TabRect(int32_t page);
SurfaceRect BackRect();
SurfaceRect YesRect();
SurfaceRect NoRect();
// Colour of button part p of "sl_p.pxq" (opaque, except the frame and the mark).
uint32_t PartColour(uint32_t part);
constexpr uint32_t kSaveBackground = 0x304050;
constexpr uint32_t kLoadBackground = 0x503040;
constexpr uint32_t kPanelColour = 0x606020;
}  // namespace SlotPictures

// "sl_p.pxq", "save_b.pxq", "save_k.pxq", "uwa_k.pxq", "LOAD_b.pxq", "LOAD_k.pxq",
// "sl_mask.PXM" and "slk_mask.PXM".
void AddSlotScreenPictures(ScreenPictureFiles& files);
