#include "tools/lib/EngineScreenPictures.h"

#include "tools/lib/ScreenPictureBuilder.h"

namespace screen_pictures {

namespace {

constexpr int32_t kW = 800;
constexpr int32_t kH = 600;

// Parts are numbered from 1 in the screens' pictures: entry 0 draws nothing.
void AddEmptyPart(CScreenPictureBuilder& picture) { picture.AddPartEntry(ImagePartEntry{}); }

// A button picture: for each button its states side by side, one row per button, each part
// drawn at the button's place on the screen. The parts are numbered in the order added.
void AddButtonParts(CScreenPictureBuilder& picture, const SurfaceRect& place, int32_t row, int32_t state,
                    uint32_t rgb) {
  const int32_t w = place.Width(), h = place.Height();
  picture.AddPart(place.left, place.top, {state * w, row * h, state * w + w, row * h + h}, rgb);
}

std::vector<uint8_t> Question(int32_t type) {
  // The panel is laid out where it is shown; the rest of the picture is clear.
  CScreenPictureBuilder picture(kW, kH, 0, 0);
  picture.FillRect(kConfirmPanel, ConfirmPanelColour(type), 255);
  AddEmptyPart(picture);
  picture.AddPartEntry({int16_t(kConfirmPanel.left), int16_t(kConfirmPanel.top), int16_t(kConfirmPanel.left),
                        int16_t(kConfirmPanel.top), int16_t(kConfirmPanel.Width()),
                        int16_t(kConfirmPanel.Height())});
  return picture.BuildPxq();
}

}  // namespace

SurfaceRect TitleButton(int32_t i) { return {560, 300 + 52 * i, 720, 340 + 52 * i}; }

SurfaceRect MenuButton(int32_t i) {
  if (i == 4) return {520, 420, 620, 460};
  return {520, 120 + 60 * i, 620, 160 + 60 * i};
}

uint32_t ConfirmPanelColour(int32_t type) { return 0x304050u + 0x100000u * uint32_t(type); }

uint32_t ConfirmButtonColour(int32_t button, int32_t state) {
  return 0x20A020u + 0x400000u * uint32_t(button) + 0x000020u * uint32_t(state);
}

uint32_t TitleButtonColour(int32_t button, int32_t state) {
  return 0x806000u + 0x000020u * uint32_t(button) + 0x200000u * uint32_t(state) / 2 + 0x1000u * uint32_t(state);
}

uint32_t MenuButtonColour(int32_t button, int32_t state) {
  return 0x602080u + 0x000008u * uint32_t(button) + 0x002000u * uint32_t(state);
}

std::map<std::string, std::vector<uint8_t>> BuildEngineScreenPictures() {
  std::map<std::string, std::vector<uint8_t>> files;

  // Confirm screen.
  files["end_k.pxq"] = Question(0);
  files["tit_k.pxq"] = Question(2);
  files["q_save.pxq"] = Question(3);
  files["q_load.pxq"] = Question(4);
  {
    CScreenPictureBuilder buttons(300, 80, 0, 0);
    AddEmptyPart(buttons);
    for (int32_t b = 0; b < 2; ++b)
      for (int32_t s = 0; s < 3; ++s)
        AddButtonParts(buttons, b == 0 ? kConfirmYes : kConfirmNo, b, s, ConfirmButtonColour(b, s));
    files["kakunin.pxq"] = buttons.BuildPxq();
    CHitMaskBuilder mask;
    mask.AddButton(kConfirmYes, 0);
    mask.AddButton(kConfirmNo, 1);
    files["kak_mask.PXM"] = mask.BuildPxm();
  }

  // Title screen: the two logo pictures of the full opening, the title and its buttons.
  files["tit_0.pxq"] = CScreenPictureBuilder(kW, kH, kTitleLogoFirst).BuildPxq();
  files["tit_1.pxq"] = CScreenPictureBuilder(kW, kH, kTitleLogoSecond).BuildPxq();
  {
    // The title picture shows the buttons in their normal state, as the short opening fades in
    // only this picture.
    CScreenPictureBuilder title(kW, kH, kTitleBackground);
    for (int32_t b = 0; b < 5; ++b) title.FillRect(TitleButton(b), TitleButtonColour(b, 0));
    files["tit_h.pxq"] = title.BuildPxq();
  }
  {
    // Parts 1 + i normal, 6 + i hover, 11 + i pressed.
    CScreenPictureBuilder buttons(480, 200, 0, 0);
    AddEmptyPart(buttons);
    for (int32_t s = 0; s < 3; ++s)
      for (int32_t b = 0; b < 5; ++b) AddButtonParts(buttons, TitleButton(b), b, s, TitleButtonColour(b, s));
    files["tit_p.pxq"] = buttons.BuildPxq();
    CHitMaskBuilder mask;
    for (int32_t b = 0; b < 5; ++b) mask.AddButton(TitleButton(b), uint8_t(b));
    files["tit_s.PXM"] = mask.BuildPxm();
  }

  // Menu screen: parts 1 + 4i normal, 2 + 4i hover, 3 + 4i pressed, 4 + 4i disabled.
  {
    CScreenPictureBuilder buttons(400, 200, 0, 0);
    AddEmptyPart(buttons);
    for (int32_t b = 0; b < 5; ++b)
      for (int32_t s = 0; s < 4; ++s) AddButtonParts(buttons, MenuButton(b), b, s, MenuButtonColour(b, s));
    files["MENU.pxq"] = buttons.BuildPxq();
    CHitMaskBuilder mask;
    for (int32_t b = 0; b < 5; ++b) mask.AddButton(MenuButton(b), uint8_t(b));
    files["menu_s.PXM"] = mask.BuildPxm();
  }
  return files;
}

}  // namespace screen_pictures
