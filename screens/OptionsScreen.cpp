/*
 * Lets the player edit a working copy of the settings and either apply it or go back. Start fills
 * m_working from the game and keeps the same values in m_saved, ComposePage draws the page from
 * them, and the input handlers change m_working and redraw the affected rows. Volumes and mutes
 * are sent to the sound system at once so that they can be heard, while the other changes wait for
 * ApplySettings. Cancelling runs RevertSettings, which uses m_saved to undo what was already
 * heard. Confirming takes two steps: activation sets m_closeRequested, and the release of the
 * mouse button or Enter applies the values.
 */
#include "screens/OptionsScreen.h"

#include <algorithm>
#include <cstring>

#include "screens/SlotScreen.h"
#include "ui/SystemSounds.h"

namespace {

constexpr int32_t kLayerPage = 1;     // "op_h.pxq": background and disabled pictures
constexpr int32_t kLayerButtons = 2;  // "op_p.pxq"
constexpr int32_t kLayerCaptions = 3; // "set_txt.pxq"
// The page is built here out of sight, then brought to the screen in one transition.
constexpr int32_t kLayerCompose = 5;
// Holds a copy of the screen as it was before the page opened; OnClosing goes back to it.
constexpr int32_t kLayerGame = 6;
constexpr uint32_t kVkLeft = 37, kVkRight = 39;

}  // namespace

// A row is one picture set and the column is the button state. Columns 0 to 2 are parts of the
// button layer, column 3 is a part of the page layer, and -1 draws nothing. Row 14, for example,
// gives part 96 in its normal state and page part 12 when disabled.
const int32_t g_optionsPictures[63][4] = {
    {128, 129, 130, -1}, {61, 62, 63, -1},    {64, 65, 66, -1},     {76, 77, 78, -1},
    {79, 80, 81, -1},    {84, 85, 85, -1},    {82, 83, 83, -1},     {109, 111, 111, 16},
    {108, 110, 110, 16}, {67, 68, 69, -1},    {70, 71, 72, -1},     {73, 74, 75, -1},
    {113, 115, 115, 17}, {112, 114, 114, 17}, {96, 97, 97, 12},     {94, 95, 95, 12},
    {121, 123, 123, 19}, {120, 122, 122, 19}, {92, 93, 93, 11},     {90, 91, 91, 11},
    {117, 119, 119, 18}, {116, 118, 118, 18}, {100, 101, 101, 13},  {98, 99, 99, 13},
    {131, 132, 133, 14}, {125, 127, 127, 20}, {124, 126, 126, 20},
    // Characters 0-14: voice on, voice off.
    {3, 4, 4, 21},       {1, 2, 2, 21},       {7, 8, 8, 22},        {5, 6, 6, 22},
    {11, 12, 12, 23},    {9, 10, 10, 23},     {15, 16, 16, 24},     {13, 14, 14, 24},
    {19, 20, 20, 25},    {17, 18, 18, 25},    {23, 24, 24, 26},     {21, 22, 22, 26},
    {27, 28, 28, 27},    {25, 26, 26, 27},    {31, 32, 32, 28},     {29, 30, 30, 28},
    {35, 36, 36, 29},    {33, 34, 34, 29},    {39, 40, 40, 30},     {37, 38, 38, 30},
    {43, 44, 44, 31},    {41, 42, 42, 31},    {47, 48, 48, 32},     {45, 46, 46, 32},
    {51, 52, 52, 33},    {49, 50, 50, 33},    {55, 56, 56, 34},     {53, 54, 54, 34},
    {59, 60, 60, 35},    {57, 58, 58, 35},
    {102, 103, 104, -1}, {105, 106, 107, -1}, {88, 89, 89, -1},     {86, 87, 87, -1},
    {115, 116, 117, -1}, {118, 119, 120, -1},
};

// Columns 0 to 7 go to SetButtonLinks. Columns 8 and 9 are the targets of Tab and Shift+Tab, read
// by OnTabDown: from button 0 they lead to 11 and 17.
const uint8_t g_optionsButtonLinks[COptionsScreen::kLinkRecords][10] = {
    {17, 11, 2, 1, 17, 11, 2, 1, 11, 17},   {31, 3, 0, 2, 31, 3, 0, 2, 2, 21},
    {34, 3, 1, 0, 34, 3, 1, 0, 3, 1},       {1, 5, 4, 4, 4, 4, 4, 4, 5, 2},
    {1, 7, 3, 3, 3, 3, 3, 3, 5, 2},         {3, 8, 7, 6, 6, 6, 7, 6, 8, 3},
    {3, 8, 5, 7, 5, 7, 5, 7, 8, 3},         {4, 9, 6, 5, 6, 6, 6, 5, 8, 3},
    {5, 10, 9, 9, 9, 9, 9, 9, 15, 5},       {7, 10, 8, 8, 8, 8, 8, 8, 15, 5},
    {8, 15, 10, 10, 8, 15, 10, 10, 15, 5},  {0, 18, 18, 18, 0, 18, 11, 11, 12, 0},
    {18, 19, 19, 19, 18, 19, 12, 12, 13, 11}, {19, 20, 20, 14, 19, 20, 13, 13, 21, 12},
    {19, 20, 13, 20, 19, 20, 13, 20, 21, 12}, {10, 16, 15, 15, 10, 16, 15, 15, 16, 8},
    {15, 17, 16, 16, 15, 17, 16, 16, 17, 15}, {16, 0, 17, 17, 16, 0, 17, 17, 0, 16},
    {11, 12, 18, 18, 11, 12, 11, 11, 12, 0}, {12, 13, 19, 19, 12, 13, 12, 12, 13, 11},
    {13, 21, 20, 20, 13, 21, 13, 13, 21, 12}, {20, 26, 35, 22, 20, 26, 35, 22, 1, 13},
    {20, 27, 21, 23, 20, 27, 21, 23, 1, 13}, {20, 28, 22, 24, 20, 28, 22, 24, 1, 13},
    {20, 29, 23, 25, 20, 29, 23, 25, 1, 13}, {20, 30, 24, 26, 20, 30, 24, 26, 1, 13},
    {21, 31, 25, 27, 21, 31, 25, 27, 1, 13}, {22, 32, 26, 28, 22, 32, 26, 28, 1, 13},
    {23, 33, 27, 29, 23, 33, 27, 29, 1, 13}, {24, 34, 28, 30, 24, 34, 28, 30, 1, 13},
    {25, 35, 29, 31, 25, 35, 29, 31, 1, 13}, {26, 1, 30, 32, 26, 1, 30, 32, 1, 13},
    {27, 1, 31, 33, 27, 1, 31, 33, 1, 13},  {28, 1, 32, 34, 28, 1, 32, 34, 1, 13},
    {29, 2, 33, 35, 29, 2, 33, 35, 1, 13},  {30, 2, 34, 21, 30, 2, 34, 21, 1, 13},
};

namespace {

const auto& kPictures = g_optionsPictures;
const auto& kLinks = g_optionsButtonLinks;

// The caption picture of each button (-1 none).
int32_t CaptionOf(int32_t button) {
  // Indexed by button number: button 16 shows caption part 10, button 17 part 11.
  static constexpr int32_t kCaptions[27] = {34, 35, 36, 1, 2,  3,  4,  5,  6,  7,  8,  12, 14, 16,
                                            18, 9,  10, 11, 13, 15, 17, 19, 20, 21, 22, 23, 24};
  if (button >= 0 && button < 27) return kCaptions[button];
  // These two lie outside the table and use caption parts with their own numbers.
  if (button == 37 || button == 38) return button;
  return -1;
}

// Fixed data of one slider. The rows index g_optionsPictures, and the steps are in units of the
// value, not pixels, so an arrow key moves music by 8 out of 255.
struct SliderInfo {
  int32_t maximum;
  int32_t trackRow;
  int32_t barRow;
  uint32_t reference;  // part of layer 2 whose rectangle the cursor is measured on
  int32_t arrowStep;
  int32_t pageStep;
};

// Returns null for a button that is not a slider, and the input handlers use that as their test.
// The table order must match the button numbers in SliderValue, because callers use the two
// together.
const SliderInfo* SliderOf(int32_t slider) {
  static constexpr SliderInfo kSliders[5] = {
      {50, 8, 7, 108, 1, 8},        // auto-advance wait
      {128, 13, 12, 113, 1, 32},    // text speed
      {255, 21, 20, 116, 8, 64},    // music volume
      {255, 17, 16, 120, 8, 64},    // effect volume
      {255, 26, 25, 124, 8, 64},    // voice volume
  };
  if (slider < COptionsScreen::kFirstSlider || slider > COptionsScreen::kLastSlider) return nullptr;
  return &kSliders[slider - COptionsScreen::kFirstSlider];
}

// Slider values are plain integers, while the sound calls and the stored settings take a byte.
uint8_t Level(int32_t v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

}  // namespace

COptionsScreen::COptionsScreen(CSystemScreenManager& manager)
    : CSystemScreen(manager.GetScreenServices()), m_manager(manager) {}

// Both copies of the settings are cleared, so they hold nothing usable until Start has filled them
// again.
void COptionsScreen::Reset() {
  m_dragSlider = kNoButton;
  m_closeRequested = 0;
  m_displayChoiceAvailable = m_effectsAvailable = m_musicAvailable = m_voiceAvailable = 0;
  m_working = {};
  m_saved = {};
  CSystemScreen::Reset();
}

bool COptionsScreen::IsDisplayChoiceAvailable() const {
  const ScreenAppSettings app = m_manager.GetGame().GetAppSettings();
  // Bit 2 counts only while the game is not in full screen; otherwise bit 1 decides. With caps 2
  // the choice is available in a window but not in full screen, with caps 1 or 3 it is available
  // in both, and with 0 in neither.
  const uint8_t mask = (app.displayCaps & 2) && app.fullScreen != 1 ? 2 : 1;
  return (mask & app.displayCaps) != 0;
}

bool COptionsScreen::Start() {
  Reset();
  if (CSystemScreen::Start()) {
    CScreenGame& game = m_manager.GetGame();
    m_displayChoiceAvailable = IsDisplayChoiceAvailable() ? 1 : 0;
    // One test covers all three kinds of sound; the separate flags let each group of controls be
    // checked on its own.
    m_effectsAvailable = m_musicAvailable = m_voiceAvailable = Sound().IsAvailable() ? 1 : 0;
    const ScreenAppSettings app = game.GetAppSettings();
    const ScreenGameOptions opt = game.GetGameOptions();
    OptionsSettings& w = m_working;
    w.fullScreen = app.fullScreen != 0;
    // The stored number runs against the slider: a stored 28 becomes 100 here, and ApplySettings
    // turns it back with the same subtraction.
    w.textSpeed = 128 - app.textSpeed;
    // Only a stored 1 counts as on; any other value shows the group as muted.
    w.effectsOff = app.effectsEnabled != 1;
    w.effectLevel = app.effectLevel;
    w.musicOff = app.musicEnabled != 1;
    w.musicLevel = app.musicLevel;
    w.voiceOff = app.voiceEnabled != 1;
    w.voiceLevel = app.voiceLevel;
    w.skipMode = opt.skipMode;
    w.switch43 = opt.optionVar43 != 0;
    w.switch19 = opt.optionVar19 != 0;
    w.quickWithoutConfirm = opt.quickWithoutConfirm != 0;
    // Inverted as well: a stored wait of 1 puts the slider at its maximum of 50, and a stored 51
    // puts it at 0.
    w.autoWait = 51 - opt.autoAdvanceWait;
    w.effectSpeed = opt.effectSpeed;
    std::memcpy(w.voiceFlags, opt.voiceFlags, sizeof w.voiceFlags);
    // The snapshot is taken after every field is filled, since ApplySettings and RevertSettings
    // find changes by comparing against it.
    m_saved = w;
    // Each step only after the ones before it worked; a missing surface abandons the opening.
    if (AttachSharedLayer(0, kLayerCapturedScreen) && LoadImageLayer(kLayerPage, "op_h.pxq") &&
        LoadImageLayer(kLayerButtons, "op_p.pxq") && LoadImageLayer(kLayerCaptions, "set_txt.pxq") &&
        CreateLayer(kLayerCompose, kMaskWidth, kMaskHeight) &&
        CreateLayer(kLayerGame, kMaskWidth, kMaskHeight) && LoadHitMask("op_s.PXM")) {
      for (int32_t b = 0; b < kLinkRecords; ++b) {
        const uint8_t* l = kLinks[b];
        SetButtonLinks(b, l[0], l[1], l[2], l[3], l[4], l[5], l[6], l[7]);
      }
      SetDefaultFocus(0);
    }
  }
  m_dragSlider = kNoButton;
  // The result is true even if a step above failed; OnOpening makes its own check through
  // ComposePage.
  return true;
}

// Writes the two switches into variables 43 and 19 as 0 or 1, so that the variables agree with the
// stored options.
bool COptionsScreen::OnGameLoaded() {
  CScreenGame& game = m_manager.GetGame();
  const ScreenGameOptions opt = game.GetGameOptions();
  game.SetVariable(43, opt.optionVar43 != 0);
  game.SetVariable(19, opt.optionVar19 != 0);
  return true;
}

// The layer argument is the destination; the column decides which layer the picture comes from.
bool COptionsScreen::DrawRow(int32_t layer, int32_t row, int32_t column) {
  if (row < 0 || row >= 63 || column < 0 || column > 3) return false;
  const int32_t part = kPictures[row][column];
  // An entry without a picture counts as success and leaves the destination as it was. ComposePage
  // relies on this, because it gives up when a row returns false.
  if (part < 0) return true;
  return DrawImagePart(layer, 0, column == 3 ? kLayerPage : kLayerButtons, static_cast<uint32_t>(part));
}

// Must cover the same buttons as SliderOf: callers check that one for null and then use this
// pointer without a test.
int32_t* COptionsScreen::SliderValue(int32_t slider) {
  switch (slider) {
    case 16: return &m_working.autoWait;
    case 17: return &m_working.textSpeed;
    case 18: return &m_working.musicLevel;
    case 19: return &m_working.effectLevel;
    case 20: return &m_working.voiceLevel;
    default: return nullptr;
  }
}

bool COptionsScreen::DrawSlider(int32_t layer, int32_t slider, int32_t state) {
  const SliderInfo* info = SliderOf(slider);
  if (!info || state < 0 || state > 3) return false;
  const int32_t source = state == 3 ? kLayerPage : kLayerButtons;
  // The track goes first because the bar is drawn on top of it.
  DrawRow(layer, info->trackRow, state);
  SpriteDesc bar;
  const int32_t part = kPictures[info->barRow][state];
  if (part >= 0 && SetSpriteDescFromPart(bar, 1, source, static_cast<uint32_t>(part))) {
    // The bar is cut to the share of the maximum, rounded down: a music level of 128 with a bar
    // 200 pixels wide gives 128 * 200 / 255 = 100 pixels. The product is computed in 64 bits so
    // that it cannot overflow.
    bar.width = static_cast<int32_t>(int64_t{*SliderValue(slider)} * bar.width / info->maximum);
    DrawSprite(layer, bar);
  }
  return true;
}

void COptionsScreen::SetSliderFromCursor(int32_t slider, SurfacePoint cursor) {
  const SliderInfo* info = SliderOf(slider);
  SpriteDesc ref;
  if (!info || !GetPartSpriteDesc(ref, kLayerButtons, info->reference)) return;
  // A reference picture of no width (missing) leaves the value as it is.
  if (ref.width <= 0) return;
  // Positions beyond either end count as the end itself, so a drag past the track gives 0 or the
  // maximum. Adding half the width below rounds to the nearest value: 50 pixels into a 200-pixel
  // reference on a 255 scale is (12750 + 100) / 200 = 64.
  const int32_t x = std::clamp(cursor.x - ref.x, 0, ref.width);
  *SliderValue(slider) = (x * info->maximum + ref.width / 2) / ref.width;
  HearSliderVolume(slider);
}

// Sends the working level straight to the sound system, so it is heard before it is confirmed. The
// wait and text speed sliders have no sound and pass through without effect.
void COptionsScreen::HearSliderVolume(int32_t slider) {
  if (slider == 18) SetMusicVolumeAll(Sound(), Level(m_working.musicLevel));
  if (slider == 19) SetEffectVolumeAll(Sound(), Level(m_working.effectLevel));
  if (slider == 20) SetVoiceVolumeAll(Sound(), Level(m_working.voiceLevel));
}

void COptionsScreen::DrawButtonState(int32_t state, int32_t button, bool withSound) {
  const OptionsSettings& w = m_working;
  bool sound = state == kStateHover && withSound;
  bool drew = false;
  // The option now in force is drawn pressed whatever state was asked for, so moving the pointer
  // over it or away does not make it look unchosen.
  auto row = [&](int32_t r, bool chosen) {
    drew = DrawRow(0, r, chosen ? kStatePressed : state);
  };
  switch (button) {
    case 0: row(0, false); break;
    case 1:
      // After confirming, the button stays pressed and silent until the release closes the page.
      if (m_closeRequested) {
        state = kStatePressed;
        sound = false;
      }
      row(57, false);
      break;
    case 2: row(58, false); break;
    case 3: row(1, w.fullScreen == 1); break;
    case 4: row(2, w.fullScreen == 0); break;
    case 5: row(9, w.effectSpeed == 100); break;
    case 6: row(10, w.effectSpeed == 50); break;
    case 7: row(11, w.effectSpeed == 0); break;
    case 8: row(3, w.skipMode == 0); break;
    case 9: row(4, w.skipMode == 1); break;
    case 37: row(61, w.switch19 == 0); break;
    case 38: row(62, w.switch19 == 1); break;
    case 10: row(w.switch43 ? 5 : 6, false); break;
    case 15: row(w.quickWithoutConfirm ? 60 : 59, false); break;
    case 11: row(w.musicOff ? 19 : 18, false); break;
    case 12: row(w.effectsOff ? 15 : 14, false); break;
    case 13: row(w.voiceOff ? 23 : 22, false); break;
    case 14:
      if (m_voiceAvailable) row(24, false);
      break;
    case 16:
    case 17: drew = DrawSlider(0, button, state); break;
    case 18:
      if (m_musicAvailable) drew = DrawSlider(0, button, state);
      break;
    case 19:
      if (m_effectsAvailable) drew = DrawSlider(0, button, state);
      break;
    case 20:
      if (m_voiceAvailable) drew = DrawSlider(0, button, state);
      break;
    default:
      if (button >= 21 && button <= 26) {
        // Each character has two rows, voice on first: for button 23, k is 2, so row 31 is drawn
        // when bit 2 is set and row 32 when it is clear.
        const int32_t k = button - 21;
        row((w.voiceFlags[k] & 2) ? 27 + 2 * k : 28 + 2 * k, false);
      }
      break;
  }
  if (sound) PlaySystemSound(Sound(), kSoundHover, true);
  const int32_t c = CaptionOf(button);
  if (c < 0) return;
  // A highlighted button shows its caption, and m_shownCaption remembers which one is visible. If
  // button 17 is highlighted before 16 is drawn normal, caption 11 is already recorded, so the
  // late redraw of 16, whose caption is 10, does not erase it.
  if (drew && state != kStateNormal) {
    DrawImagePart(0, 0, kLayerCaptions, static_cast<uint32_t>(c));
    m_shownCaption = c;
  } else if (m_shownCaption == c) {
    // The area of caption part 1 serves for erasing every caption; the page background is copied
    // back over it.
    SpriteDesc area;
    if (GetPartSpriteDesc(area, kLayerCaptions, 1))
      Blit(0, kLayerPage, area.x, area.y, area.width, area.height, 0, area.x, area.y);
    m_shownCaption = -1;
  } else if (state == kStateHover) {
    DrawImagePart(0, 0, kLayerCaptions, static_cast<uint32_t>(c));
    m_shownCaption = c;
  }
}

// Returns the button itself, or kNoButton when it cannot be used now. Options already in force are
// refused too, so choosing the current skip mode again does nothing.
int32_t COptionsScreen::ValidateButton(int32_t button) {
  const OptionsSettings& w = m_working;
  // Once closing has been requested, nothing but the confirm button is accepted, so the values
  // cannot change before the release.
  if (m_closeRequested && button != kConfirm) return kNoButton;
  bool rejected = false;
  switch (button) {
    case 0: rejected = true; break;
    case 3: rejected = !m_displayChoiceAvailable || w.fullScreen == 1; break;
    case 4: rejected = !m_displayChoiceAvailable || w.fullScreen == 0; break;
    case 5: rejected = w.effectSpeed == 100; break;
    case 6: rejected = w.effectSpeed == 50; break;
    case 7: rejected = w.effectSpeed == 0; break;
    case 8: rejected = w.skipMode == 0; break;
    case 9: rejected = w.skipMode == 1; break;
    case 11: rejected = !m_musicAvailable; break;
    case 12: rejected = !m_effectsAvailable; break;
    case 13: rejected = !m_voiceAvailable; break;
    // A muted group keeps its on/off button but loses its slider, so the player can still unmute
    // it.
    case 18: rejected = !m_musicAvailable || w.musicOff; break;
    case 19: rejected = !m_effectsAvailable || w.effectsOff; break;
    case 37: rejected = w.switch19 == 0; break;
    case 38: rejected = w.switch19 == 1; break;
    default:
      if (button == 14 || button == 20 || (button >= 21 && button <= 26))
        rejected = !m_voiceAvailable || w.voiceOff;
      else if (button >= 27 && button <= 35)
        rejected = true;
      break;
  }
  return rejected ? kNoButton : button;
}

bool COptionsScreen::ComposePage() {
  const OptionsSettings& w = m_working;
  const int32_t L = kLayerCompose;
  // The screen is copied twice: one copy stays untouched for the way back, the other becomes the
  // ground on which the page is drawn.
  if (!Blit(0, 0, 0, 0, kMaskWidth, kMaskHeight, kLayerGame, 0, 0) ||
      !Blit(0, 0, 0, 0, kMaskWidth, kMaskHeight, L, 0, 0) || !DrawImagePart(L, 1, kLayerPage, 1))
    return false;
  // If the display mode cannot be changed, the option not in force is asked for in its disabled
  // state. Rows 1 and 2 have -1 there, so nothing is drawn and the page background stays visible.
  const int32_t unchosenDisplay = m_displayChoiceAvailable ? kStateNormal : kStateDisabled;
  if (!DrawRow(L, 0, kStateNormal) ||
      !DrawRow(L, 1, w.fullScreen == 1 ? kStatePressed : unchosenDisplay) ||
      !DrawRow(L, 2, w.fullScreen == 1 ? unchosenDisplay : kStatePressed) ||
      !DrawRow(L, 3, w.skipMode == 0 ? kStatePressed : kStateNormal) ||
      !DrawRow(L, 4, w.skipMode == 0 ? kStateNormal : kStatePressed) ||
      !DrawRow(L, w.switch43 == 1 ? 5 : 6, kStateNormal) ||
      !DrawRow(L, w.quickWithoutConfirm == 1 ? 60 : 59, kStateNormal))
    return false;
  DrawSlider(L, 16, kStateNormal);
  // A freshly composed page carries no caption, so nothing must be erased later.
  m_shownCaption = -1;
  // With a speed other than these three, none of the rows is drawn, since none could be marked as
  // chosen.
  if (w.effectSpeed == 100 || w.effectSpeed == 50 || w.effectSpeed == 0) {
    const int32_t values[3] = {100, 50, 0};
    for (int32_t i = 0; i < 3; ++i)
      if (!DrawRow(L, 9 + i, w.effectSpeed == values[i] ? kStatePressed : kStateNormal)) break;
  }
  DrawSlider(L, 17, kStateNormal);
  // The three sound groups follow one pattern: without sound both the button and the slider are
  // disabled, and when merely muted only the slider is.
  if (m_effectsAvailable) {
    if (!DrawRow(L, w.effectsOff ? 15 : 14, kStateNormal)) return false;
    DrawSlider(L, 19, w.effectsOff ? kStateDisabled : kStateNormal);
  } else {
    if (!DrawRow(L, 14, kStateDisabled)) return false;
    DrawSlider(L, 19, kStateDisabled);
  }
  if (m_musicAvailable) {
    if (!DrawRow(L, w.musicOff ? 19 : 18, kStateNormal)) return false;
    DrawSlider(L, 18, w.musicOff ? kStateDisabled : kStateNormal);
  } else {
    if (!DrawRow(L, 18, kStateDisabled)) return false;
    DrawSlider(L, 18, kStateDisabled);
  }
  // The test button and the six character buttons depend on the voice being both available and
  // switched on.
  const bool voiceShown = m_voiceAvailable && !w.voiceOff;
  if (m_voiceAvailable) {
    if (!DrawRow(L, w.voiceOff ? 23 : 22, kStateNormal)) return false;
    DrawSlider(L, 20, w.voiceOff ? kStateDisabled : kStateNormal);
  } else {
    if (!DrawRow(L, 22, kStateDisabled)) return false;
    DrawSlider(L, 20, kStateDisabled);
  }
  if (!DrawRow(L, 24, voiceShown ? kStateNormal : kStateDisabled)) return false;
  for (int32_t k = 0; k < 6; ++k) {
    const int32_t r = (w.voiceFlags[k] & 2) ? 27 + 2 * k : 28 + 2 * k;
    if (!DrawRow(L, r, voiceShown ? kStateNormal : kStateDisabled)) break;
  }
  return DrawRow(L, 57, kStateNormal) && DrawRow(L, 58, kStateNormal);
}

void COptionsScreen::OnOpening() {
  if (!ComposePage()) {
    // Something to draw with is missing: the screen closes at once, nothing changed.
    Reset();
    m_idle = 1;
    return;
  }
  // Nothing has reached the screen until here, so a failure in ComposePage leaves the picture
  // unchanged.
  TransitionToScreen(kLayerCompose, 0, 0, kMaskWidth, kMaskHeight, 0, 0, 400, 0);
  Window().SetDefaultCursorKind(3);
  SetMenuAllowed(Window(), 0);
  m_idle = 0;
  CSystemScreen::OnOpening();
  // Set after the base call so that the page ends up in the running phase.
  m_phase = kPhaseRunning;
}

void COptionsScreen::OnWaiting() { ReturnFromWaiting(*this); }

// The settings were dealt with by Confirm or the cancel branch; what is left is the old picture,
// the menu permission and the cursor.
void COptionsScreen::OnClosing() {
  m_idle = 1;
  TransitionToScreen(kLayerGame, 0, 0, kMaskWidth, kMaskHeight, 0, 0, 400, 0);
  SetMenuAllowed(Window(), m_savedMenuAllowed);
  Window().SetDefaultCursorKind(m_savedCursorKind);
  CSystemScreen::OnClosing();
}

// Changes m_working and redraws the affected rows directly on layer 0. A new option whose effect
// lies outside the sound system also needs a line in ApplySettings, or it is lost on closing.
void COptionsScreen::OnActivate(int32_t button) {
  OptionsSettings& w = m_working;
  auto decide = [&] { PlaySystemSound(Sound(), kSoundDecide, true); };
  switch (button) {
    // Only marks the request; Confirm runs from OnLButtonUp or OnEnterUp.
    case kConfirm: m_closeRequested = 1; break;
    case kCancel:
      // The old levels are put back first, so the cancel sound plays with the restored effect
      // volume.
      RevertSettings();
      m_phase = kPhaseClosing;
      PlaySystemSound(Sound(), kSoundCancel, true);
      break;
    case 3:
    case 4:
      decide();
      // Only the working copy changes here; the display itself switches in ApplySettings.
      w.fullScreen = button == 3;
      DrawRow(0, 1, button == 3 ? kStatePressed : kStateNormal);
      DrawRow(0, 2, button == 4 ? kStatePressed : kStateNormal);
      break;
    case 5:
    case 6:
    case 7:
      w.effectSpeed = button == 5 ? 100 : button == 6 ? 50 : 0;
      // Buttons 5 to 7 map to rows 9 to 11, and all three are redrawn so that the previous choice
      // loses its pressed look.
      for (int32_t b = 5; b <= 7; ++b) DrawRow(0, b + 4, b == button ? kStatePressed : kStateNormal);
      decide();
      break;
    case 8:
    case 9:
      w.skipMode = button - 8;
      DrawRow(0, 3, button == 8 ? kStatePressed : kStateNormal);
      DrawRow(0, 4, button == 9 ? kStatePressed : kStateNormal);
      decide();
      break;
    case 10:
      w.switch43 = !w.switch43;
      DrawRow(0, w.switch43 ? 5 : 6, kStatePressed);
      decide();
      break;
    case 11:
      w.musicOff = !w.musicOff;
      // Muting takes effect at once, before any confirmation; RevertSettings sets the saved state
      // again on cancel.
      SetMusicMuteAll(Sound(), w.musicOff);
      decide();
      DrawSlider(0, 18, w.musicOff ? kStateDisabled : kStateNormal);
      break;
    case 12:
      w.effectsOff = !w.effectsOff;
      // The decide sound is heard both ways: before muting, after unmuting.
      if (w.effectsOff) {
        decide();
        SetEffectMuteAll(Sound(), 1);
        DrawSlider(0, 19, kStateDisabled);
      } else {
        SetEffectMuteAll(Sound(), 0);
        decide();
        DrawSlider(0, 19, kStateNormal);
      }
      break;
    case 13: {
      w.voiceOff = !w.voiceOff;
      SetVoiceMuteAll(Sound(), w.voiceOff);
      decide();
      DrawSlider(0, 20, w.voiceOff ? kStateDisabled : kStateNormal);
      const int32_t column = w.voiceOff ? kStateDisabled : kStateNormal;
      DrawRow(0, 24, column);
      // The character buttons follow the voice switch, so they are redrawn with it; their flags
      // stay as they are and count again when the voice is switched on.
      for (int32_t k = 0; k < 6; ++k) DrawRow(0, (w.voiceFlags[k] & 2) ? 27 + 2 * k : 28 + 2 * k, column);
      break;
    }
    // Uses the working level, so the test is heard at the volume the slider shows now.
    case 14: PlayTestVoice(GetServices(), "VTEST", false, w.voiceLevel); break;
    case 15:
      w.quickWithoutConfirm = !w.quickWithoutConfirm;
      DrawRow(0, w.quickWithoutConfirm ? 60 : 59, kStatePressed);
      decide();
      break;
    case 16:
    case 17:
      DrawSlider(0, button, kStatePressed);
      decide();
      break;
    case 18:
    case 19:
    case 20:
      // The level is sent before the decide sound, so for the effect slider that sound already has
      // the new volume.
      HearSliderVolume(button);
      DrawSlider(0, button, kStatePressed);
      decide();
      break;
    case 37:
    case 38:
      decide();
      w.switch19 = button == 38;
      DrawRow(0, 61, button == 37 ? kStatePressed : kStateNormal);
      DrawRow(0, 62, button == 38 ? kStatePressed : kStateNormal);
      break;
    default:
      if (button >= 21 && button <= 26) {
        const int32_t k = button - 21;
        // Flips bit 2 alone; the other bits of the flag are kept and go back to the game
        // unchanged.
        w.voiceFlags[k] ^= 2;
        DrawRow(0, (w.voiceFlags[k] & 2) ? 27 + 2 * k : 28 + 2 * k, kStatePressed);
        decide();
      }
      break;
  }
}

// A press on a slider moves it to the pointer at once and starts a drag. The value is set before
// the base handler runs, so a redraw from there shows the new position.
void COptionsScreen::OnLButtonDown(uint32_t flags, SurfacePoint point) {
  if (!AcceptsInput() || m_rightHeld || m_keyHeld) return;
  const int32_t b = HitTest(point);
  if (SliderOf(b)) {
    SetSliderFromCursor(b, point);
    DrawSlider(0, b, kStatePressed);
    m_dragSlider = b;
  } else {
    m_dragSlider = kNoButton;
  }
  CSystemScreen::OnLButtonDown(flags, point);
  FlushDirtyRect();
}

void COptionsScreen::OnMouseMove(uint32_t flags, SurfacePoint point) {
  if (!AcceptsInput() || m_rightHeld) return;
  const bool left = Window().IsKeyPressed(1);
  // During a drag the base handler is skipped, so the slider follows the pointer even outside its
  // own area and no other button is highlighted on the way.
  if (left && SliderOf(m_dragSlider)) {
    SetSliderFromCursor(m_dragSlider, point);
    DrawSlider(0, m_dragSlider, kStatePressed);
    FlushDirtyRect();
  } else if (left) {
    CSystemScreen::OnMouseMove(flags, point);
  } else {
    CSystemScreen::OnMouseMove(flags, point);
    // A move without the left button held ends the drag, even if its release was not seen here.
    m_dragSlider = kNoButton;
  }
}

void COptionsScreen::Confirm() {
  m_phase = kPhaseClosing;
  PlaySystemSound(Sound(), kSoundDecide, true);
  ApplySettings();
}

void COptionsScreen::OnLButtonUp(uint32_t flags, SurfacePoint point) {
  if (!AcceptsInput() || m_keyHeld) return;
  // The release confirms wherever the pointer is by then; no hit test is made.
  if (m_closeRequested) {
    Confirm();
    return;
  }
  m_dragSlider = kNoButton;
  CSystemScreen::OnLButtonUp(flags, point);
}

void COptionsScreen::OnEnterUp() {
  // Enter is ignored while the left mouse button is held, so the two ways of confirming do not
  // mix.
  if (!AcceptsInput() || Window().IsKeyPressed(1)) return;
  if (m_closeRequested) Confirm();
  else CSystemScreen::OnEnterUp();
}

// A right click cancels on the press itself. The base handler runs first, then the cancel button
// is shown pressed and activated as if it had been chosen.
void COptionsScreen::OnRButtonDown(uint32_t flags, SurfacePoint point) {
  if (!AcceptsInput() || m_leftHeld || m_keyHeld) return;
  CSystemScreen::OnRButtonDown(flags, point);
  DrawButtonPressed(kCancel, false);
  OnActivate(kCancel);
  m_lastActivated = kCancel;
  FlushDirtyRect();
}

void COptionsScreen::OnEscapeDown() {
  // Set before the base call, so the handler already finds the cancel button as the key's target.
  m_keyButton = kCancel;
  CSystemScreen::OnEscapeDown();
}

void COptionsScreen::OnTabDown() {
  const bool shift = m_manager.GetGame().IsShiftDown();
  if (m_focus != kNoButton) DrawButtonNormal(m_focus, false);
  // If the pointer is on a button, Tab starts from there rather than from the old focus.
  if (m_hover != kNoButton) {
    DrawButtonNormal(m_hover, false);
    m_focus = m_hover;
    m_hover = kNoButton;
  }
  const int32_t old = m_focus;
  // Buttons without a link record (36 and above) start from the default focus.
  int32_t c = m_defaultFocus;
  if (old >= 0 && old < kLinkRecords) c = kLinks[old][shift ? 9 : 8];
  // Refused buttons are skipped along link column 5, or 4 with Shift. From button 5, Tab leads to
  // 8; if skip mode 0 is in force, 8 is refused and its link leads on to 9. The count of 63 ends
  // the search if the links circle among refused buttons, and coming back to the start ends it
  // too.
  for (int32_t i = 0; i < 63; ++i) {
    if (ValidateButton(c) != kNoButton) break;
    c = c >= 0 && c < kLinkRecords ? kLinks[c][shift ? 4 : 5] : m_defaultFocus;
    if (c == old) break;
  }
  const int32_t r = ValidateButton(c);
  // The hover sound is asked for only if the focus really moved.
  DrawButtonHover(r, r != old);
  FlushDirtyRect();
  m_focus = r;
  m_hover = kNoButton;
}

// A step other than 0 is added to the value, while a step of 0 sets the value to the second
// argument. The result is held within the slider's range: music at 250 plus 8 becomes 255.
void COptionsScreen::AdjustSlider(int32_t step, int32_t to) {
  const SliderInfo* info = SliderOf(m_focus);
  if (!info) return;
  int32_t* value = SliderValue(m_focus);
  *value = std::clamp(step != 0 ? *value + step : to, 0, info->maximum);
  DrawSlider(0, m_focus, kStateHover);
  HearSliderVolume(m_focus);
  FlushDirtyRect();
}

void COptionsScreen::OnLeftDown() {
  if (const SliderInfo* info = SliderOf(m_focus)) AdjustSlider(-info->arrowStep, 0);
  // Runs for sliders too. Their link records name the slider itself in columns 2 and 3, as 18, 18
  // for music, so the sideways links do not lead away from it.
  OnArrowKeyDown(kVkLeft);
}

void COptionsScreen::OnRightDown() {
  if (const SliderInfo* info = SliderOf(m_focus)) AdjustSlider(info->arrowStep, 0);
  OnArrowKeyDown(kVkRight);
}

// Page Up lowers the value and Page Down raises it. Without a focus, the button under the pointer
// takes it first, which the arrow keys do not do.
void COptionsScreen::OnPageUpDown() {
  if (m_focus == kNoButton) m_focus = m_hover;
  if (const SliderInfo* info = SliderOf(m_focus)) AdjustSlider(-info->pageStep, 0);
}

void COptionsScreen::OnPageDownDown() {
  if (m_focus == kNoButton) m_focus = m_hover;
  if (const SliderInfo* info = SliderOf(m_focus)) AdjustSlider(info->pageStep, 0);
}

// A step of 0 with target 0 sets the slider to its lowest value.
void COptionsScreen::OnHomeDown() {
  if (m_focus == kNoButton) m_focus = m_hover;
  if (SliderOf(m_focus)) AdjustSlider(0, 0);
}

void COptionsScreen::OnEndDown() {
  if (m_focus == kNoButton) m_focus = m_hover;
  if (const SliderInfo* info = SliderOf(m_focus)) AdjustSlider(0, info->maximum);
}

// Writes the working copy to the game, mostly only where it differs from m_saved. Volumes and the
// music mute are sent in every case.
void COptionsScreen::ApplySettings() {
  CScreenGame& game = m_manager.GetGame();
  const OptionsSettings& w = m_working;
  const OptionsSettings& s = m_saved;
  // Compared with the live mode rather than the snapshot, so no switch is made if the game is
  // already in the wanted mode.
  if (w.fullScreen != (game.GetAppSettings().fullScreen != 0)) game.SetFullScreen(w.fullScreen);
  // Read after the display switch, so that storing the record below does not put back an older
  // display mode.
  ScreenAppSettings app = game.GetAppSettings();
  if (w.textSpeed != s.textSpeed) {
    // Turned back to the stored direction: slider 100 is stored as 28, which gives a text delay of
    // 14.
    app.textSpeed = static_cast<uint8_t>(128 - w.textSpeed);
    game.StoreAppSettings(app);
    if (game.GetTextDelayFlag()) game.SetTextDelay(app.textSpeed / 2);
  }
  if (w.effectsOff != s.effectsOff) {
    SetEffectMuteAll(Sound(), w.effectsOff);
    app.effectsEnabled = w.effectsOff ? 0 : 1;
  }
  SetEffectVolumeAll(Sound(), Level(w.effectLevel));
  app.effectLevel = Level(w.effectLevel);
  SetMusicMuteAll(Sound(), w.musicOff);
  app.musicEnabled = w.musicOff ? 0 : 1;
  SetMusicVolumeAll(Sound(), Level(w.musicLevel));
  app.musicLevel = Level(w.musicLevel);
  if (w.voiceOff != s.voiceOff) {
    SetVoiceMuteAll(Sound(), w.voiceOff);
    app.voiceEnabled = w.voiceOff ? 0 : 1;
  }
  SetVoiceVolumeAll(Sound(), Level(w.voiceLevel));
  app.voiceLevel = Level(w.voiceLevel);
  game.StoreAppSettings(app);

  ScreenGameOptions opt = game.GetGameOptions();
  if (w.switch43 != s.switch43) {
    opt.optionVar43 = w.switch43;
    game.SetVariable(43, w.switch43);
  }
  if (w.switch19 != s.switch19) {
    opt.optionVar19 = w.switch19;
    game.SetVariable(19, w.switch19);
  }
  if (w.quickWithoutConfirm != s.quickWithoutConfirm) opt.quickWithoutConfirm = w.quickWithoutConfirm;
  // The options are stored before a command is sent and read again after it. The changes gathered
  // above are thus already in place, and whatever the command alters in the options is not
  // overwritten by the old copy.
  if (w.skipMode != s.skipMode) {
    opt.skipMode = static_cast<uint8_t>(w.skipMode);
    game.StoreGameOptions(opt);
    // A running skip of the old kind is toggled off once.
    if (s.skipMode == 0 && game.IsSkippingAll()) game.SendCommand(kCmdSkipAll);
    else if (s.skipMode == 1 && (game.GetModeBits() & 2)) game.SendCommand(kCmdReadSkip);
    opt = game.GetGameOptions();
  }
  if (w.autoWait != s.autoWait) opt.autoAdvanceWait = static_cast<uint8_t>(51 - w.autoWait);
  if (w.effectSpeed != s.effectSpeed) {
    opt.effectSpeed = static_cast<uint8_t>(w.effectSpeed);
    // The speed lives in two places, the options and variable 22, and both must be set.
    game.SetVariable(22, w.effectSpeed);
  }
  std::memcpy(opt.voiceFlags, w.voiceFlags, 6);
  game.StoreGameOptions(opt);
}

// Puts back what may already have reached the game or the sound system. It follows the order of
// ApplySettings but takes its values from m_saved.
void COptionsScreen::RevertSettings() {
  CScreenGame& game = m_manager.GetGame();
  OptionsSettings& w = m_working;
  const OptionsSettings& s = m_saved;
  if (w.fullScreen != s.fullScreen) game.SetFullScreen(s.fullScreen);
  ScreenAppSettings app = game.GetAppSettings();
  if (w.textSpeed != s.textSpeed) {
    app.textSpeed = static_cast<uint8_t>(128 - s.textSpeed);
    game.StoreAppSettings(app);
    if (game.GetTextDelayFlag()) game.SetTextDelay(app.textSpeed / 2);
  }
  if (w.effectsOff != s.effectsOff) {
    SetEffectMuteAll(Sound(), s.effectsOff);
    app.effectsEnabled = s.effectsOff ? 0 : 1;
  }
  // Sent without a comparison, because dragging a slider has already changed the audible volume.
  SetEffectVolumeAll(Sound(), Level(s.effectLevel));
  app.effectLevel = Level(s.effectLevel);
  SetMusicMuteAll(Sound(), s.musicOff);
  app.musicEnabled = s.musicOff ? 0 : 1;
  SetMusicVolumeAll(Sound(), Level(s.musicLevel));
  app.musicLevel = Level(s.musicLevel);
  if (w.voiceOff != s.voiceOff) {
    SetVoiceMuteAll(Sound(), s.voiceOff);
    app.voiceEnabled = s.voiceOff ? 0 : 1;
  }
  SetVoiceVolumeAll(Sound(), Level(s.voiceLevel));
  app.voiceLevel = Level(s.voiceLevel);
  game.StoreAppSettings(app);
  // Only the fields handled above are copied back. The others, such as skipMode and the voice
  // flags, do not leave m_working before ApplySettings, so the game has nothing to undo.
  w.fullScreen = s.fullScreen;
  w.textSpeed = s.textSpeed;
  w.effectsOff = s.effectsOff;
  w.effectLevel = s.effectLevel;
  w.musicOff = s.musicOff;
  w.musicLevel = s.musicLevel;
  w.voiceOff = s.voiceOff;
  w.voiceLevel = s.voiceLevel;
}
