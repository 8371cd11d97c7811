#include "tools/lib/SlotScreenPictures.h"

#include "tools/lib/ScreenPictureBuilder.h"

namespace SlotPictures {

SurfaceRect RowRect(int32_t row) {
  const int32_t x = (row / 5) * 392, y = (row % 5) * 104 + 72;
  return {x, y, x + 380, y + 100};
}

SurfaceRect TabRect(int32_t page) {
  const int32_t x = 20 + 90 * page;
  return {x, 16, x + 80, 56};
}

SurfaceRect BackRect() { return {680, 16, 780, 56}; }
SurfaceRect YesRect() { return {290, 420, 380, 460}; }
SurfaceRect NoRect() { return {420, 420, 510, 460}; }

uint32_t PartColour(uint32_t part) { return 0x102030u + part * 0x060402u; }

}  // namespace SlotPictures

namespace {

using namespace SlotPictures;

// Where part p of "sl_p.pxq" is drawn on the screen, and its opacity.
SurfaceRect PartDest(uint32_t part, uint8_t& alpha) {
  alpha = 255;
  if (part >= 1 && part <= 15) return TabRect(static_cast<int32_t>(part - 1) / 3);
  if (part >= 16 && part <= 18) return BackRect();
  if (part >= 19 && part <= 21) return YesRect();
  if (part >= 22 && part <= 24) return NoRect();
  if (part == 25) return {0, 0, 40, 20};
  if (part == 27) {
    alpha = 96;
    return {0, 0, 380, 100};
  }
  if (part >= 28 && part <= 30) return TabRect(5);
  return {0, 0, 1, 1};
}

std::vector<uint8_t> ButtonPicture() {
  CScreenPictureBuilder pic(1000, 600, 0, 0);
  int32_t x = 0, y = 0;
  for (uint32_t part = 0; part <= 30; ++part) {
    uint8_t alpha = 255;
    const SurfaceRect d = PartDest(part, alpha);
    const int32_t w = d.right - d.left, h = d.bottom - d.top;
    if (x + w > pic.GetWidth()) {
      x = 0;
      y += 100;
    }
    pic.AddPart(d.left, d.top, {x, y, x + w, y + h}, part == 27 ? 0xFFFFFF : PartColour(part), alpha);
    x += w;
  }
  return pic.BuildPxq();
}

std::vector<uint8_t> Plain(uint32_t rgb, uint8_t alpha = 255) {
  CScreenPictureBuilder pic(800, 600, rgb, alpha);
  return pic.BuildPxq();
}

std::vector<uint8_t> Panel() {
  // A panel in the middle of a transparent screen.
  CScreenPictureBuilder pic(800, 600, 0, 0);
  pic.FillRect({180, 180, 620, 480}, kPanelColour);
  return pic.BuildPxq();
}

}  // namespace

void AddSlotScreenPictures(ScreenPictureFiles& files) {
  files["sl_p.pxq"] = ButtonPicture();
  files["save_b.pxq"] = Plain(kSaveBackground);
  files["LOAD_b.pxq"] = Plain(kLoadBackground);
  files["save_k.pxq"] = Panel();
  files["uwa_k.pxq"] = Panel();
  files["LOAD_k.pxq"] = Panel();
  CHitMaskBuilder page;
  for (int32_t r = 0; r < 10; ++r) page.AddButton(RowRect(r), static_cast<uint8_t>(r));
  for (int32_t p = 0; p < 5; ++p) page.AddButton(TabRect(p), static_cast<uint8_t>(10 + p));
  page.AddButton(BackRect(), 15);
  page.AddButton(TabRect(5), 16);
  files["sl_mask.PXM"] = page.BuildPxm();
  CHitMaskBuilder panel;
  panel.AddButton(YesRect(), 0);
  panel.AddButton(NoRect(), 1);
  files["slk_mask.PXM"] = panel.BuildPxm();
}
