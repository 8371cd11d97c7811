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

namespace BacklogPictures {
constexpr uint32_t kPageColour = 0x202050;
constexpr uint8_t kPageAlpha = 192;
SurfaceRect UpRect();
SurfaceRect DownRect();
SurfaceRect BarRect();
// Knob 1-3, arrows 4-9, speaker icons 10-54 of "blog_p.pxq".
uint32_t PartColour(uint32_t part);
}  // namespace BacklogPictures

// "blog_b.pxq", "blog_p.pxq" and "bl_s.PXM".
void AddBacklogPictures(ScreenPictureFiles& files);

namespace OptionsPictures {
constexpr uint32_t kPageColour = 0x183048;
constexpr uint32_t kCaptionArea = 0x101010;
// Where button b (0-26) lies; sliders 16-20 are 200 x 20.
SurfaceRect ButtonRect(int32_t button);
SurfaceRect CaptionRect();
// Colour of part p of "op_p.pxq" (buttons), "op_h.pxq" (disabled) and "set_txt.pxq".
uint32_t ButtonColour(uint32_t part);
uint32_t DisabledColour(uint32_t part);
uint32_t CaptionColour(uint32_t part);
}  // namespace OptionsPictures

// "op_h.pxq", "op_p.pxq", "set_txt.pxq" and "op_s.PXM". Buttons 37 and 38 share picture
// numbers with the sliders and get no place in the mask.
void AddOptionsPictures(ScreenPictureFiles& files);
