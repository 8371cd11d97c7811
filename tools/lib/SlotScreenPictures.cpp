/*
 * Paints flat-coloured stand-alone screen pictures in memory and files the encoded bytes under
 * their names in the caller's map, replacing entries of the same name. The rectangle functions
 * feed both the picture parts and the hit masks, so moving a button there moves its image and its
 * clickable area together. Parts are handed to a picture builder without a number, so the order of
 * the calls settles which number a part gets. Colours are computed from the part number, which
 * lets a test tell from a pixel which part was drawn.
 */
#include "tools/lib/SlotScreenPictures.h"

#include "screens/OptionsScreen.h"
#include "tools/lib/ScreenPictureBuilder.h"

namespace SlotPictures {

// Two columns of five rows, filled downwards: row 7 is in column 1 at place 2, which gives x 392
// and y 2 * 104 + 72 = 280. The pitch of 392 by 104 leaves gaps of 12 and 4 pixels around the 380
// by 100 rows, so neighbours don't overlap in the mask.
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

// The channels grow by 6, 4 and 2 per part. Part 30, the highest used here, gives 0xC4986C, so no
// channel carries into the next.
uint32_t PartColour(uint32_t part) { return 0x102030u + part * 0x060402u; }

}  // namespace SlotPictures

namespace {

using namespace SlotPictures;

// Where part p of "sl_p.pxq" is drawn on the screen, and its opacity.
SurfaceRect PartDest(uint32_t part, uint8_t& alpha) {
  alpha = 255;
  // Three consecutive parts share one tab: parts 1-3 give page 0 and parts 13-15 give page 4. The
  // sixth tab is apart from these, at parts 28-30.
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
  // Parts 0 and 26 end up here. They still need a rectangle, because leaving one out would shift
  // the numbers of the parts after it.
  return {0, 0, 1, 1};
}

// Packs the parts left to right and starts a new row when the next one would cross the right edge.
// Parts 0-12 end at x 961, so part 13 would reach 1041 and moves to x 0, y 100; part 24 starts the
// third row in the same way. The row step of 100 equals the height of the tallest part, the frame
// 27.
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
  // The panel has to enclose YesRect and NoRect, which lie at x 290 to 510 and y 420 to 460.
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
  // Back takes number 15, between the five page tabs and the quick-slot tab, so TabRect(5) can't
  // simply join the loop above.
  page.AddButton(BackRect(), 15);
  page.AddButton(TabRect(5), 16);
  files["sl_mask.PXM"] = page.BuildPxm();
  // The panel has a mask of its own, so its button numbers start again at 0.
  CHitMaskBuilder panel;
  panel.AddButton(YesRect(), 0);
  panel.AddButton(NoRect(), 1);
  files["slk_mask.PXM"] = panel.BuildPxm();
}

namespace BacklogPictures {

SurfaceRect UpRect() { return {716, 4, 764, 28}; }
SurfaceRect DownRect() { return {716, 548, 764, 572}; }
SurfaceRect BarRect() { return {728, 33, 752, 511}; }
// The sum is one plain integer: from part 39 on, the green share passes 0xFF and carries into red.
// The colours still differ from part to part.
uint32_t PartColour(uint32_t part) { return 0x204010u + part * 0x030503u; }

}  // namespace BacklogPictures

void AddBacklogPictures(ScreenPictureFiles& files) {
  using namespace BacklogPictures;
  // Picture 1 is the page background at the screen origin.
  CScreenPictureBuilder page(800, 600, 0, 0);
  // The transparent dot takes number 0 so that the page becomes picture 1. The page is painted
  // after it and covers its pixel.
  page.AddPart(0, 0, {0, 0, 1, 1}, 0, 0);
  page.AddPart(0, 0, {0, 0, 800, 600}, kPageColour, kPageAlpha);
  files["blog_b.pxq"] = page.BuildPxq();
  // Parts side by side in rows of 1000 pixels: knob 1-3, up 4-6, down 7-9, icons 10-54.
  CScreenPictureBuilder parts(1000, 800, 0, 0);
  int32_t x = 0, y = 0;
  // The cursor x, y is shared by the calls below, so their order fixes both the part numbers and
  // the layout. Parts 0-19 fill the first row up to x 961; part 20 would reach 1021 and wraps, and
  // from there 16 icons of 60 pixels fit in a row.
  auto add = [&](int32_t dx, int32_t dy, int32_t w, int32_t h, uint32_t part) {
    if (x + w > parts.GetWidth()) {
      x = 0;
      y += 100;
    }
    // The namespace must be written out, since SlotPictures::PartColour is visible here too and
    // the bare name would be ambiguous.
    parts.AddPart(dx, dy, {x, y, x + w, y + h}, BacklogPictures::PartColour(part));
    x += w;
  };
  add(0, 0, 1, 1, 0);
  for (uint32_t p = 1; p <= 3; ++p) add(BarRect().left, BarRect().top, 24, 40, p);
  for (uint32_t p = 4; p <= 6; ++p) add(UpRect().left, UpRect().top, 48, 24, p);
  for (uint32_t p = 7; p <= 9; ++p) add(DownRect().left, DownRect().top, 48, 24, p);
  for (uint32_t p = 10; p <= 54; ++p) add(0, 0, 60, 60, p);
  files["blog_p.pxq"] = parts.BuildPxq();
  CHitMaskBuilder mask;
  for (int32_t k = 0; k < 5; ++k)
    mask.AddButton({52, 28 + 112 * k, 132, 128 + 112 * k}, static_cast<uint8_t>(k));
  mask.AddButton(UpRect(), 5);
  mask.AddButton(BarRect(), 6);
  mask.AddButton(DownRect(), 7);
  files["bl_s.PXM"] = mask.BuildPxm();
}

namespace OptionsPictures {

// Sizes default to 100 by 30. No button from 0 to 26 has its right edge at 1, and the part
// searches below rely on that to recognise the 1x1 dot as "not placed yet".
SurfaceRect ButtonRect(int32_t b) {
  auto at = [](int32_t x, int32_t y, int32_t w = 100, int32_t h = 30) { return SurfaceRect{x, y, x + w, y + h}; };
  switch (b) {
    case 0: return at(20, 20, 120);
    case 1: return at(560, 540, 100, 40);
    case 2: return at(680, 540, 100, 40);
    case 3: return at(20, 70);
    case 4: return at(130, 70);
    case 5: return at(20, 110);
    case 6: return at(130, 110);
    case 7: return at(240, 110);
    case 8: return at(20, 150);
    case 9: return at(130, 150);
    case 10: return at(20, 190);
    case 11: return at(400, 70);
    case 12: return at(400, 110);
    case 13: return at(400, 150);
    case 14: return at(400, 190);
    case 15: return at(130, 190);
    case 16: return at(20, 245, 200, 20);
    case 17: return at(20, 285, 200, 20);
    case 18: return at(520, 75, 200, 20);
    case 19: return at(520, 115, 200, 20);
    case 20: return at(520, 155, 200, 20);
    default:
      if (b >= 21 && b <= 26) return at(400 + 60 * (b - 21), 245, 50, 30);
      return at(0, 0, 1, 1);
  }
}

SurfaceRect CaptionRect() { return {20, 470, 420, 510}; }
uint32_t ButtonColour(uint32_t part) { return 0x302010u + part * 0x010203u; }
uint32_t DisabledColour(uint32_t part) { return 0x404040u + part * 0x010101u; }
uint32_t CaptionColour(uint32_t part) { return 0x600000u + part * 0x000305u; }

}  // namespace OptionsPictures

namespace {

// The button whose picture row r is.
int32_t ButtonOfRow(int32_t r) {
  static constexpr int32_t kRows[27] = {0,  3,  4,  8,  9,  10, 10, 16, 16, 5,  6,  7,  17, 17,
                                        12, 12, 19, 19, 11, 11, 18, 18, 13, 13, 14, 20, 20};
  if (r >= 0 && r < 27) return kRows[r];
  if (r >= 27 && r < 57) return (r - 27) / 2 < 6 ? 21 + (r - 27) / 2 : -1;
  if (r == 57) return 1;
  if (r == 58) return 2;
  if (r == 59 || r == 60) return 15;
  return -1;  // 61, 62: buttons 37 and 38
}

// A picture whose part p is drawn at the rectangle of the first row that names it in column
// range [first, last]; parts named by no row are a 1x1 dot.
std::vector<uint8_t> PartsPicture(uint32_t count, int32_t first, int32_t last, uint32_t (*colour)(uint32_t)) {
  CScreenPictureBuilder pic(1000, 900, 0, 0);
  int32_t x = 0, y = 0;
  for (uint32_t p = 0; p < count; ++p) {
    SurfaceRect d{0, 0, 1, 1};
    // The break leaves only the column loop; the test of d.right then ends the row loop, so the
    // first matching row wins.
    for (int32_t r = 0; r < 63 && d.right == 1; ++r)
      for (int32_t c = first; c <= last; ++c)
        if (g_optionsPictures[r][c] == static_cast<int32_t>(p) && ButtonOfRow(r) >= 0) {
          d = OptionsPictures::ButtonRect(ButtonOfRow(r));
          break;
        }
    const int32_t w = d.right - d.left, h = d.bottom - d.top;
    if (x + w > pic.GetWidth()) {
      x = 0;
      // 40 is the height of the tallest buttons, 1 and 2, so rows of parts don't overlap.
      y += 40;
    }
    pic.AddPart(d.left, d.top, {x, y, x + w, y + h}, colour(p));
    x += w;
  }
  return pic.BuildPxq();
}

}  // namespace

void AddOptionsPictures(ScreenPictureFiles& files) {
  using namespace OptionsPictures;
  files["op_p.pxq"] = PartsPicture(134, 0, 2, ButtonColour);
  {
    // Picture 1 is the whole page; the disabled pictures 11-35 follow.
    CScreenPictureBuilder pic(800, 1000, 0, 0);
    pic.FillRect({0, 0, 800, 600}, kPageColour);
    pic.FillRect(CaptionRect(), kCaptionArea);
    // The dot for number 0 has the page's own colour, so it leaves no mark on the page painted
    // before it.
    pic.AddPart(0, 0, {0, 0, 1, 1}, kPageColour);
    // Only an entry is added, with no colour given, because the page and its caption area are
    // already painted.
    pic.AddPartEntry({0, 0, 0, 0, 800, 600});
    // x counts on in steps of 200, the widest button, and is split into four places per row below
    // the page. Part 6 has x 800 and lands at (0, 640); part 35 has x 6600 and lands at (200,
    // 920), inside the height of 1000.
    int32_t x = 0;
    for (uint32_t p = 2; p <= 35; ++p) {
      SurfaceRect d{0, 0, 1, 1};
      for (int32_t r = 0; r < 63 && d.right == 1; ++r)
        if (g_optionsPictures[r][3] == static_cast<int32_t>(p) && ButtonOfRow(r) >= 0)
          d = ButtonRect(ButtonOfRow(r));
      const int32_t w = d.right - d.left, h = d.bottom - d.top;
      pic.AddPart(d.left, d.top, {x % 800, 600 + (x / 800) * 40, x % 800 + w, 600 + (x / 800) * 40 + h},
                  DisabledColour(p));
      x += 200;
    }
    files["op_h.pxq"] = pic.BuildPxq();
  }
  {
    CScreenPictureBuilder pic(1000, 800, 0, 0);
    const SurfaceRect area = CaptionRect();
    const int32_t w = area.right - area.left, h = area.bottom - area.top;
    for (uint32_t p = 0; p <= 38; ++p) {
      // Two captions of 400 by 40 per row: caption 38 lies at (0, 760) and ends exactly at the
      // picture's height of 800.
      const int32_t x = static_cast<int32_t>(p % 2) * w, y = static_cast<int32_t>(p / 2) * h;
      pic.AddPart(area.left, area.top, {x, y, x + w, y + h}, CaptionColour(p));
    }
    files["set_txt.pxq"] = pic.BuildPxq();
  }
  CHitMaskBuilder mask;
  for (int32_t b = 0; b <= 26; ++b) mask.AddButton(ButtonRect(b), static_cast<uint8_t>(b));
  files["op_s.PXM"] = mask.BuildPxm();
}
