/*
 * Draws the sample game's story pictures in code and gives the places on the river picture that
 * the player can pick. The drawing functions begin with a fresh picture and paint from back to
 * front, so later fills cover earlier ones. LanternBody, InReflection and the moon constants are
 * the shared geometry: the night picture, the pick areas and the moon's mask are computed from
 * them, which keeps what is seen and what can be picked on the same pixels. No state is kept
 * between calls, and even the stars come from a fixed seed.
 */
#include "tools/lib/SampleScenes.h"

#include <cmath>

#include "tools/lib/PxmWriter.h"

namespace sample_scenes {

namespace {

// The moon and its reflection on the river.
constexpr int32_t kMoonX = 680, kMoonY = 96, kMoonRadius = 40;
// Taken from the header's constant, so moving the mask moves the drawn reflection with it.
constexpr SurfacePoint kReflectionAt = kMoonMaskAt;
constexpr int32_t kReflectionW = 160, kReflectionH = 90;
constexpr int32_t kHorizon = 250;

// The lanterns float on the water in a row.
SurfaceRect LanternBody(int32_t i) {
  // For i from 0 to 2: each lantern sits 170 to the right of the one before and 14 lower, so i = 2
  // gives 470, 290 to 546, 374.
  int32_t x = 130 + 170 * i, y = 262 + 14 * i;
  return {x, y, x + 76, y + 84};
}

// Same index as LanternBody, one less than the area number.
const Rgb kLanternColours[3] = {{214, 64, 52}, {72, 122, 222}, {236, 186, 62}};

// Whether the reflection covers the mask's pixel (x, y): wavy bands under the moon.
bool InReflection(int32_t x, int32_t y) {
  if (y < 4 || y >= kReflectionH) return false;
  // A band is nine rows, six drawn and three open: row 20 is row 2 of band 2 and is drawn, row 25
  // is row 7 of it and is open.
  int32_t band = y / 9;
  if (y % 9 >= 6) return false;
  // The bands narrow by 3 on either side going down, while the two sines vary width and centre.
  // Band 0 covers x 34 to 125 and band 9 covers 63 to 104, so the spans stay inside the 160 pixel
  // width.
  int32_t half = 46 - band * 3 + int32_t(6 * std::sin(band * 1.7));
  int32_t centre = 80 + int32_t(5 * std::sin(band * 2.3));
  return x >= centre - half && x < centre + half;
}

SamplePicture DrawSky() {
  // Evening sky over a meadow, with the sun low in the west.
  SamplePicture p = MakePicture("SKY.pxq", 800, 600);
  for (int32_t y = 0; y < 600; ++y)
    for (int32_t x = 0; x < 800; ++x) {
      Rgb c = y < 460 ? Mix(Rgb{20, 30, 90}, Rgb{250, 150, 80}, y, 460)
                      : Mix(Rgb{60, 140, 50}, Rgb{20, 70, 30}, y - 460, 140);
      int32_t dx = x - 600, dy = y - 200;
      // Squared distances are compared, which avoids a root: the disc has radius 70 and a fainter
      // halo reaches to 90.
      int32_t d2 = dx * dx + dy * dy;
      if (y < 460 && d2 < 70 * 70) c = Rgb{255, 230, 120};
      else if (y < 460 && d2 < 90 * 90) c = Mix(c, Rgb{255, 230, 120}, 1, 3);
      Put(p, x, y, c);
    }
  return p;
}

SamplePicture DrawTown() {
  // A town at night: houses of different heights with lit windows.
  SamplePicture p = MakePicture("TOWN.pxq", 800, 600);
  for (int32_t y = 0; y < 600; ++y)
    for (int32_t x = 0; x < 800; ++x) Put(p, x, y, Mix(Rgb{30, 20, 60}, Rgb{90, 40, 100}, y, 600));
  for (int32_t i = 0; i < 10; ++i) {
    // The remainder scatters the heights without a random source: i = 0, 1, 2, 3, 4 give 150, 203,
    // 256, 309, 162.
    int32_t height = 150 + (i * 53) % 200;
    int32_t x0 = i * 80 + 5, y0 = 600 - height;
    FillRect(p, x0, y0, 70, height, Rgb{50 + i * 8, 50, 70});
    // Rows go on while a whole window still fits above the picture's lower edge; the lowest house,
    // 150 high, gets six. The remainder test leaves some windows dark in a pattern that differs
    // from house to house.
    for (int32_t row = 0; y0 + 10 + row * 22 + 12 < 600; ++row)
      for (int32_t col = 0; col < 3; ++col)
        if ((row * 7 + col * 3 + i) % 5 != 0)
          FillRect(p, x0 + 8 + col * 20, y0 + 10 + row * 22, 12, 12, Rgb{250, 220, 120});
  }
  return p;
}

SamplePicture DrawStalls() {
  // The festival street: stalls under striped awnings and a string of red paper lanterns.
  SamplePicture p = MakePicture("STALLS.pxq", 800, 600);
  VerticalGradient(p, 0, 330, Rgb{24, 18, 56}, Rgb{70, 36, 80});
  VerticalGradient(p, 330, 600, Rgb{60, 44, 40}, Rgb{30, 22, 24});
  const Rgb awnings[4] = {{200, 50, 60}, {60, 110, 190}, {220, 150, 40}, {70, 150, 90}};
  for (int32_t i = 0; i < 4; ++i) {
    int32_t x0 = 20 + 195 * i;
    FillRect(p, x0 + 8, 250, 160, 150, Rgb{90, 60, 40});          // the stall
    FillRect(p, x0 + 20, 280, 136, 70, Rgb{250, 210, 140});       // its lit counter
    // Drawn after the stall because it overlaps the stall's top four rows. Eight stripes make 176
    // pixels, so the last awning ends at x = 781.
    for (int32_t s = 0; s < 8; ++s)                               // the awning's stripes
      FillRect(p, x0 + s * 22, 220, 22, 34, s % 2 ? Rgb{240, 235, 225} : awnings[i]);
    FillRect(p, x0 + 10, 400, 8, 60, Rgb{50, 34, 24});
    FillRect(p, x0 + 158, 400, 8, 60, Rgb{50, 34, 24});
  }
  for (int32_t x = 0; x < 800; ++x) {                              // the string
    // The string sags in arcs 200 wide, from y = 120 at the ends to 150 in the middle.
    int32_t y = 120 + int32_t(30 * std::sin(M_PI * (x % 200) / 200.0));
    FillRect(p, x, y, 1, 2, Rgb{30, 20, 20});
  }
  for (int32_t x = 50; x < 800; x += 100) {
    // Must stay the same formula as the string's, or the lanterns come off it. At x = 50 and x =
    // 150 it gives 141, so they hang level.
    int32_t y = 120 + int32_t(30 * std::sin(M_PI * (x % 200) / 200.0));
    Glow(p, x, y + 22, 40, Rgb{255, 140, 90}, 120);
    FrameRect(p, {x - 14, y + 6, x + 14, y + 40}, Rgb{235, 70, 50}, Rgb{120, 30, 20}, 2);
  }
  return p;
}

SamplePicture DrawEmblem() {
  // Concentric rings on the colour the scenario fills behind it.
  SamplePicture p = MakePicture("EMBLEM.pxq", 240, 240);
  const Rgb rings[] = {{240, 240, 250}, {220, 60, 80}, {250, 200, 60}, {60, 160, 220},
                       {120, 200, 90}, {200, 120, 220}};
  for (int32_t y = 0; y < 240; ++y)
    for (int32_t x = 0; x < 240; ++x) {
      int32_t dx = x - 120, dy = y - 120;
      // Whole pixels from the centre choose the ring, 20 to a ring: d = 45 gives ring 2, the
      // yellow one. From 118 on the background shows, the same colour as the card's.
      int32_t d = int32_t(std::sqrt(double(dx * dx + dy * dy)));
      Put(p, x, y, d >= 118 ? Rgb{40, 60, 110} : rings[(d / 20) % 6]);
    }
  return p;
}

SamplePicture DrawCard() {
  // The game's name on the night blue of the title card, copied under the emblem.
  SamplePicture p = MakePicture("CARD.pxq", 480, 80);
  FillRect(p, 0, 0, 480, 80, Rgb{40, 60, 110});
  DrawLabelCentred(p, {0, 0, 480, 56}, "灯籠の夜", 40, Rgb{250, 236, 200}, true);
  DrawLabelCentred(p, {0, 52, 480, 80}, "― Quorvane sample ―", 18, Rgb{200, 210, 240});
  return p;
}

void DrawLantern(SamplePicture& p, int32_t i, bool lit) {
  SurfaceRect body = LanternBody(i);
  Rgb c = kLanternColours[i];
  int32_t cx = (body.left + body.right) / 2;
  // The glow goes first, so that the lantern's body is painted over it and keeps sharp edges.
  if (lit) Glow(p, cx, (body.top + body.bottom) / 2, 95, Mix(c, Rgb{255, 240, 200}, 1, 2), 200);
  // Its light on the water below.
  for (int32_t y = body.bottom + 4; y < body.bottom + 40; y += 5)
    FillRect(p, cx - 30 + (y % 3) * 4, y, 60 - (y - body.bottom) / 2, 2,
             Mix(Rgb{20, 30, 70}, c, lit ? 3 : 1, 4));
  Rgb paper = lit ? Mix(c, Rgb{255, 250, 220}, 1, 2) : Mix(c, Rgb{0, 0, 0}, 1, 4);
  FrameRect(p, {body.left - 6, body.bottom - 10, body.right + 6, body.bottom}, Rgb{70, 40, 30},
            Rgb{40, 20, 15}, 2);  // the base
  FrameRect(p, {body.left, body.top, body.right, body.bottom - 10}, paper,
            Mix(paper, Rgb{0, 0, 0}, 1, 3), 3);
  FillRect(p, body.left - 4, body.top - 8, body.Width() + 8, 8, Rgb{60, 35, 25});  // the roof
  FillRect(p, cx - 2, body.top + 10, 4, body.Height() - 30, Mix(paper, Rgb{0, 0, 0}, 1, 4));
  if (lit) FillDisc(p, cx, body.top + 44, 9, Rgb{255, 250, 210});
}

SamplePicture DrawNight(int32_t lit) {
  // The river at night under the moon, with three paper lanterns on the water; `lit` (1-4)
  // lights a lantern or makes the moon shine.
  std::string name = "NIGHT" + std::to_string(lit) + ".pxq";
  SamplePicture p = MakePicture(name.c_str(), 800, 600);
  VerticalGradient(p, 0, kHorizon, Rgb{8, 12, 40}, Rgb{40, 44, 96});
  VerticalGradient(p, kHorizon, 600, Rgb{24, 34, 78}, Rgb{8, 12, 34});
  // A fixed seed puts the stars in the same places in all five night pictures, so they do not jump
  // when one replaces another. The shift leaves 24 bits, so the cast is not negative and the
  // remainder stays in range.
  uint32_t seed = 7;
  for (int i = 0; i < 90; ++i) {
    seed = seed * 1103515245u + 12345u;
    int32_t x = int32_t(seed >> 8) % 800;
    seed = seed * 1103515245u + 12345u;
    int32_t y = int32_t(seed >> 8) % (kHorizon - 40);
    FillRect(p, x, y, 2, 2, Rgb{220, 220, 250});
  }
  // Hills on the far bank.
  for (int32_t x = 0; x < 800; ++x) {
    // The two waves add up to at most 22, less than the 30 they start from, so the column's height
    // stays positive. The hills also hide the stars behind them.
    int32_t top = kHorizon - 30 + int32_t(14 * std::sin(x / 90.0) + 8 * std::sin(x / 37.0));
    FillRect(p, x, top, 1, kHorizon - top, Rgb{14, 20, 40});
  }
  if (lit == 4) Glow(p, kMoonX, kMoonY, 130, Rgb{250, 245, 210}, 150);
  FillDisc(p, kMoonX, kMoonY, kMoonRadius, Rgb{250, 245, 210});
  FillDisc(p, kMoonX - 12, kMoonY - 8, 8, Rgb{228, 222, 190});
  FillDisc(p, kMoonX + 14, kMoonY + 12, 6, Rgb{228, 222, 190});
  Rgb shine = lit == 4 ? Rgb{250, 245, 210} : Rgb{170, 170, 150};
  for (int32_t y = 0; y < kReflectionH; ++y)
    for (int32_t x = 0; x < kReflectionW; ++x)
      if (InReflection(x, y)) Put(p, kReflectionAt.x + x, kReflectionAt.y + y, shine);
  // Areas 1 to 3 are lanterns 0 to 2; with 0 or 4 none is lit.
  for (int32_t i = 0; i < 3; ++i) DrawLantern(p, i, lit == i + 1);
  return p;
}

SamplePicture DrawEnd() {
  SamplePicture p = MakePicture("END.pxq", 800, 600);
  VerticalGradient(p, 0, 600, Rgb{10, 12, 36}, Rgb{50, 30, 70});
  for (int32_t i = 0; i < 3; ++i) {
    int32_t x = 250 + 150 * i;
    Glow(p, x, 420, 60, kLanternColours[i], 160);
    FillDisc(p, x, 420, 10, Mix(kLanternColours[i], Rgb{255, 250, 220}, 1, 2));
  }
  DrawLabelCentred(p, {0, 180, 800, 260}, "おわり", 56, Rgb{250, 236, 200}, true);
  DrawLabelCentred(p, {0, 280, 800, 310}, "遊んでくれてありがとう", 22, Rgb{210, 210, 240});
  return p;
}

}  // namespace

SurfaceRect AreaRect(int32_t area) {
  if (area >= 1 && area <= 3) {
    SurfaceRect body = LanternBody(area - 1);
    // The margin takes in the roof, 8 above the body, and the base, 6 to either side. Area 1 is
    // 116, 248 to 220, 354.
    return {body.left - 14, body.top - 14, body.right + 14, body.bottom + 8};
  }
  if (area == 4)
    return {kMoonX - kMoonRadius - 8, kMoonY - kMoonRadius - 8, kMoonX + kMoonRadius + 8,
            kMoonY + kMoonRadius + 8};
  // Other numbers get an empty rectangle, for which AreaPoint returns 0, 0.
  return {0, 0, 0, 0};
}

SurfacePoint AreaPoint(int32_t area) {
  SurfaceRect r = AreaRect(area);
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Row 20 of the reflection is in a drawn band covering x 37 to 114, so this offset hits the mask.
// A change to the bands must keep it covered.
SurfacePoint ReflectionPoint() { return {kReflectionAt.x + 80, kReflectionAt.y + 20}; }

std::vector<SamplePicture> DrawScenePictures() {
  std::vector<SamplePicture> all = {DrawSky(),  DrawTown(), DrawStalls(),
                                    DrawEmblem(), DrawCard(), DrawEnd()};
  for (int32_t lit = 0; lit <= 4; ++lit) all.push_back(DrawNight(lit));
  return all;
}

SamplePicture DrawScenePicture(const std::string& name) {
  if (name == "SKY") return DrawSky();
  if (name == "TOWN") return DrawTown();
  if (name == "STALLS") return DrawStalls();
  if (name == "EMBLEM") return DrawEmblem();
  if (name == "CARD") return DrawCard();
  if (name == "END") return DrawEnd();
  // The length is tested first, so the digit at index 5 exists when it is read.
  if (name.size() == 6 && name.compare(0, 5, "NIGHT") == 0 && name[5] >= '0' && name[5] <= '4')
    return DrawNight(name[5] - '0');
  return SamplePicture{};
}

std::vector<uint8_t> MakeMoonMask() {
  const int32_t stride = (kReflectionW + 3) & ~3;
  std::vector<uint8_t> pixels(size_t(stride) * kReflectionH, 0);
  // The mask holds the moon's area number, 4, on just the pixels DrawNight paints, and 0
  // elsewhere; the gaps between the bands do not pick the moon.
  for (int32_t y = 0; y < kReflectionH; ++y)
    for (int32_t x = 0; x < kReflectionW; ++x)
      if (InReflection(x, y)) pixels[size_t(y) * stride + x] = 4;
  std::vector<uint8_t> palette(1024, 0);
  // A grey ramp, so that an index and its colour have the same value.
  for (int i = 0; i < 256; ++i) palette[i * 4] = palette[i * 4 + 1] = palette[i * 4 + 2] = uint8_t(i);
  return WritePxm(kReflectionW, kReflectionH, palette.data(), pixels.data());
}

}  // namespace sample_scenes
