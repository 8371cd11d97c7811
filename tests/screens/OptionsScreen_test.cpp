// The options screen over the screen manager with fake services and a fake game: slider
// arithmetic and keys, the stored forms of auto wait and text speed, cancel undoing what was
// heard, confirm applying in order, Tab and Shift+Tab, and missing pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "screens/OptionsScreen.h"
#include "tests/support/ScreenManagerRig.h"

namespace {

using M = CSystemScreenManager;
using O = COptionsScreen;
namespace OP = OptionsPictures;

constexpr uint32_t kVkTab = 9, kVkEscape = 27, kVkEnd = 35, kVkHome = 36,
                   kVkLeft = 37, kVkRight = 39;

SurfacePoint Inside(const SurfaceRect& r) { return {r.left + 5, r.top + 5}; }

class OptionsScreenTest : public ::testing::Test, protected CScreenManagerRig {
 protected:
  OptionsScreenTest() {
    m_game.m_app.fullScreen = 0;
    m_game.m_app.displayCaps = 1;
    m_game.m_app.textSpeed = 20;
    m_game.m_app.effectsEnabled = m_game.m_app.musicEnabled = m_game.m_app.voiceEnabled = 1;
    m_game.m_app.effectLevel = 100;
    m_game.m_app.musicLevel = 150;
    m_game.m_app.voiceLevel = 200;
    m_game.m_options.autoAdvanceWait = 13;
    m_game.m_options.effectSpeed = 50;
    m_game.m_options.voiceFlags[0] = 2;
    EXPECT_TRUE(m_manager->Create());
  }

  O& Open() {
    m_display.m_files.clear();
    static const ScreenPictureFiles files = [] {
      ScreenPictureFiles f;
      AddOptionsPictures(f);
      return f;
    }();
    AddFiles(files);
    EXPECT_TRUE(m_manager->OpenOptions());
    EXPECT_TRUE(m_manager->Tick(m_now += 17));
    return *dynamic_cast<O*>(m_manager->GetScreen(M::kOptions));
  }
  void CloseAll() {
    while (m_manager->Tick(m_now += 17)) {
    }
  }

};

TEST_F(OptionsScreenTest, OpensWithTheWorkingCopyOfTheSettings) {
  O& s = Open();
  ASSERT_EQ(s.m_phase, CSystemScreen::kPhaseRunning);
  EXPECT_EQ(s.m_working.autoWait, 38);  // 51 - 13
  EXPECT_EQ(s.m_working.textSpeed, 108);
  EXPECT_EQ(s.m_working.musicLevel, 150);
  EXPECT_EQ(s.m_working.effectSpeed, 50);
  // The page shows the current choices pressed.
  EXPECT_EQ(ScreenPixel(*m_manager->GetCapturedScreen(), 135, 115), OP::ButtonColour(72));
  EXPECT_EQ(s.ValidateButton(6), kNoButton);  // effect speed 50 already
  EXPECT_EQ(s.ValidateButton(0), kNoButton);
}

TEST_F(OptionsScreenTest, SliderValuesComeFromTheCursorOverTheTrack) {
  O& s = Open();
  const SurfaceRect music = OP::ButtonRect(18);  // a 200-pixel track at x 520
  struct Case {
    int32_t x;
    int32_t value;
  };
  for (const Case& c : {Case{music.left - 30, 0}, Case{music.right + 30, 255}, Case{music.left + 100, 128},
                        Case{music.left, 0}, Case{music.right, 255}}) {
    m_manager->OnMouseMove(0, {c.x, music.top + 5});
    s.SetSliderFromCursor(18, {c.x, music.top + 5});
    EXPECT_EQ(s.m_working.musicLevel, c.value) << c.x;
    EXPECT_EQ(m_sound.m_volumes[33], c.value) << c.x;  // heard at once
  }
  // Pressing on the track and dragging follows the cursor.
  m_window.m_pressed.insert(1);
  m_manager->OnLButtonDown(1, {music.left + 50, music.top + 5});
  EXPECT_EQ(s.m_dragSlider, 18);
  EXPECT_EQ(s.m_working.musicLevel, (50 * 255 + 100) / 200);
  m_manager->OnMouseMove(1, {music.left + 150, 300});
  EXPECT_EQ(s.m_working.musicLevel, (150 * 255 + 100) / 200);
}

TEST_F(OptionsScreenTest, ASliderWithoutItsReferencePictureKeepsItsValue) {
  O& s = Open();
  // The music slider's reference picture has no width (a part the picture lacks).
  s.GetLayerSurface(2)->m_parts[116].width = 0;
  s.SetSliderFromCursor(18, {600, 80});
  EXPECT_EQ(s.m_working.musicLevel, 150);
  s.SetSliderFromCursor(19, {600, 120});
  EXPECT_EQ(s.m_working.effectLevel, (80 * 255 + 100) / 200);
}

TEST_F(OptionsScreenTest, AutoWaitAndTextSpeedAreStoredInTheirOwnForms) {
  struct Case {
    int32_t slider;
    uint32_t key;  // Home or End on the focused slider
    uint8_t header;
    uint8_t textSpeed;
    const char* delay;
  };
  const Case cases[] = {
      {16, kVkHome, 51, 20, nullptr},
      {16, kVkEnd, 1, 20, nullptr},
      {17, kVkEnd, 13, 0, "delay 0"},
      {17, kVkHome, 13, 128, "delay 64"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slider * 100 + static_cast<int32_t>(c.key));
    m_game.m_options.autoAdvanceWait = 13;
    m_game.m_app.textSpeed = 20;
    m_game.m_calls.clear();
    O& s = Open();
    m_manager->OnMouseMove(0, Inside(OP::ButtonRect(c.slider)));
    Key(c.key);
    Click(Inside(OP::ButtonRect(O::kConfirm)));
    EXPECT_EQ(s.m_phase, CSystemScreen::kPhaseClosing);
    EXPECT_EQ(m_game.m_options.autoAdvanceWait, c.header);
    EXPECT_EQ(m_game.m_app.textSpeed, c.textSpeed);
    const bool delayed = std::find(m_game.m_calls.begin(), m_game.m_calls.end(),
                                   c.delay ? c.delay : "-") != m_game.m_calls.end();
    EXPECT_EQ(delayed, c.delay != nullptr);
    CloseAll();
  }
}

TEST_F(OptionsScreenTest, SliderKeysStepAndClampAndLeftRightKeepTheFocus) {
  O& s = Open();
  m_manager->OnMouseMove(0, Inside(OP::ButtonRect(19)));  // effect volume, 100
  Key(kVkEnd);
  EXPECT_EQ(s.m_working.effectLevel, 255);
  Key(kVkRight);
  EXPECT_EQ(s.m_working.effectLevel, 255);
  Key(kVkLeft);
  EXPECT_EQ(s.m_working.effectLevel, 247);
  EXPECT_EQ(s.m_focus, 19);
  EXPECT_EQ(m_sound.m_volumes[0], 247);
  EXPECT_EQ(m_sound.m_volumes[39], 247);
}

TEST_F(OptionsScreenTest, CancelUndoesWhatWasHeardAndLeavesTheRestUntouched) {
  O& s = Open();
  const ScreenGameOptions before = m_game.m_options;
  s.SetSliderFromCursor(18, Inside(OP::ButtonRect(18)));
  Click(Inside(OP::ButtonRect(13)));  // voice off
  EXPECT_EQ(m_sound.m_voiceMute, 1);
  Click(Inside(OP::ButtonRect(9)));   // skip mode 1
  Click(Inside(OP::ButtonRect(5)));   // effect speed 100
  m_manager->OnMouseMove(0, Inside(OP::ButtonRect(16)));
  Key(kVkHome);                       // auto wait 0
  Key(kVkEscape);
  EXPECT_EQ(s.m_phase, CSystemScreen::kPhaseClosing);
  EXPECT_EQ(m_sound.m_voiceMute, 0);
  EXPECT_EQ(m_sound.m_volumes[33], 150);
  EXPECT_EQ(m_game.m_app.musicLevel, 150);
  EXPECT_EQ(m_game.m_app.voiceEnabled, 1u);
  EXPECT_EQ(0, std::memcmp(&before, &m_game.m_options, sizeof before));
  EXPECT_TRUE(m_game.m_variables.empty());
  EXPECT_EQ(m_sound.m_effects.back(), "TITLE02");
}

TEST_F(OptionsScreenTest, ConfirmAppliesOnReleaseAnywhereInOrder) {
  m_game.m_app.displayCaps = 1;
  m_game.m_skippingAll = true;
  O& s = Open();
  Click(Inside(OP::ButtonRect(3)));  // full screen
  Click(Inside(OP::ButtonRect(9)));  // skip mode 1 while skip-all runs
  Click(Inside(OP::ButtonRect(7)));  // effect speed 0
  Click(Inside(OP::ButtonRect(10)));  // switch 43 on
  Click(Inside(OP::ButtonRect(22)));  // character 1's voice on
  m_game.m_calls.clear();
  const SurfacePoint confirm = Inside(OP::ButtonRect(O::kConfirm));
  m_manager->OnMouseMove(0, confirm);
  m_manager->OnLButtonDown(1, confirm);
  EXPECT_EQ(s.m_closeRequested, 1);
  // Between press and release every other button is rejected.
  EXPECT_EQ(s.ValidateButton(O::kCancel), kNoButton);
  EXPECT_EQ(s.ValidateButton(O::kConfirm), O::kConfirm);
  EXPECT_TRUE(m_game.m_calls.empty());
  m_manager->OnLButtonUp(0, {790, 10});
  EXPECT_EQ(s.m_phase, CSystemScreen::kPhaseClosing);
  EXPECT_EQ(m_game.m_calls, (std::vector<std::string>{"fullscreen 1", "settings", "command 32802"}));
  EXPECT_EQ(m_game.m_options.skipMode, 1);
  EXPECT_EQ(m_game.m_options.effectSpeed, 0);
  EXPECT_EQ(m_game.m_options.optionVar43, 1);
  EXPECT_EQ(m_game.m_options.voiceFlags[1], 2);
  EXPECT_EQ(m_game.m_variables, (std::map<int32_t, int32_t>{{22, 0}, {43, 1}}));
  // The closing fade follows the effect speed just applied.
  m_window.m_effectSpeed = m_game.m_options.effectSpeed;
  const size_t fades = m_display.m_crossfades.size();
  CloseAll();
  EXPECT_EQ(m_display.m_crossfades.size(), fades + 1);
}

TEST_F(OptionsScreenTest, SkipModeChangesToggleARunningSkipOfTheOldKindOnce) {
  struct Case {
    uint8_t from;
    bool skippingAll;
    uint8_t modeBits;
    std::vector<std::string> commands;
  };
  const Case cases[] = {
      {0, true, 0, {"command 32802"}},
      {1, false, 2, {"command 32811"}},
      {0, false, 2, {}},
      {1, true, 0, {}},
  };
  for (const Case& c : cases) {
    m_game.m_options.skipMode = c.from;
    m_game.m_skippingAll = c.skippingAll;
    m_game.m_modeBits = c.modeBits;
    m_game.m_calls.clear();
    Open();
    Click(Inside(OP::ButtonRect(c.from == 0 ? 9 : 8)));
    Click(Inside(OP::ButtonRect(O::kConfirm)));
    std::vector<std::string> commands;
    for (const auto& call : m_game.m_calls)
      if (call.rfind("command", 0) == 0) commands.push_back(call);
    EXPECT_EQ(commands, c.commands) << int{c.from};
    CloseAll();
  }
}

TEST_F(OptionsScreenTest, TabAndShiftTabFollowTheirLinksPastRejectedButtons) {
  O& s = Open();
  Key(kVkTab);
  EXPECT_EQ(s.m_focus, 11);  // from no focus: the default 0 is rejected, its next-down is 11
  Key(kVkTab);
  EXPECT_EQ(s.m_focus, 12);
  s.DrawButtonNormal(s.m_focus, false);
  s.m_focus = kNoButton;
  m_game.m_shift = true;
  Key(kVkTab);
  EXPECT_EQ(s.m_focus, 17);
  // A focus without a link record starts again from the default focus.
  s.m_focus = 37;
  m_game.m_shift = false;
  Key(kVkTab);
  EXPECT_EQ(s.m_focus, 11);
  // With voice off, the voice test, the voice slider and the character switches are skipped.
  Click(Inside(OP::ButtonRect(13)));
  m_manager->OnMouseMove(0, {790, 300});
  s.m_focus = 12;
  Key(kVkTab);
  EXPECT_EQ(s.m_focus, 13);
  Key(kVkTab);
  EXPECT_EQ(s.m_focus, 1);  // 21 is rejected, its next-down is 26, ... down to confirm
}

TEST_F(OptionsScreenTest, EffectsSwitchPlaysTheDecideSoundAudibleBothWays) {
  Open();
  auto decides = [&] { return std::count(m_sound.m_effects.begin(), m_sound.m_effects.end(), "TITLE01"); };
  Click(Inside(OP::ButtonRect(12)));  // off: the sound first, then the mute
  EXPECT_EQ(m_sound.m_effectMute, 1);
  EXPECT_EQ(decides(), 1);
  Click(Inside(OP::ButtonRect(12)));  // on: unmuted first, then the sound
  EXPECT_EQ(m_sound.m_effectMute, 0);
  EXPECT_EQ(decides(), 2);
}

TEST_F(OptionsScreenTest, AMissingPictureClosesTheScreenWithoutChangingAnything) {
  m_display.m_files.clear();
  ASSERT_TRUE(m_manager->OpenOptions());
  EXPECT_TRUE(m_manager->Tick(m_now += 17));
  EXPECT_FALSE(m_manager->Tick(m_now += 17));
  EXPECT_FALSE(m_manager->IsAnyScreenActive());
  EXPECT_TRUE(m_game.m_calls.empty());
  EXPECT_FALSE(m_window.m_messages.empty());
}

}  // namespace
