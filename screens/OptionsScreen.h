// The options screen: edits a copy of the player's settings (window or full screen, text speed,
// auto-advance wait, effect speed, skip mode, two scenario switches, quick save without asking,
// music, effects and voice on/off with their volumes, a voice test and six per-character voice
// switches). Sound changes are heard at once; confirming applies everything, cancelling undoes
// what was heard.
#pragma once

#include "screens/SystemScreenManager.h"
#include "ui/SystemScreen.h"

// The values the options screen edits.
struct OptionsSettings {
  uint8_t fullScreen = 0;
  int32_t textSpeed = 0;  // 128 = no typing delay
  uint8_t effectsOff = 0;
  int32_t effectLevel = 0;
  uint8_t musicOff = 0;
  int32_t musicLevel = 0;
  uint8_t voiceOff = 0;
  int32_t voiceLevel = 0;
  int32_t skipMode = 0;
  uint8_t switch43 = 0;
  uint8_t switch19 = 0;
  uint8_t quickWithoutConfirm = 0;
  int32_t autoWait = 0;  // 0-50
  int32_t effectSpeed = 0;
  uint8_t voiceFlags[255] = {};
};

// The pictures of each row: normal, hover and pressed (parts of "op_p.pxq") and disabled (a part
// of "op_h.pxq", -1 none). Rows: see the options screen's drawing.
extern const int32_t g_optionsPictures[63][4];
// Per button 0-35: up, down, left, right, the four next buttons to try, Tab and Shift+Tab.
extern const uint8_t g_optionsButtonLinks[36][10];

class COptionsScreen : public CSystemScreen {
 public:
  static constexpr int32_t kConfirm = 1;
  static constexpr int32_t kCancel = 2;
  static constexpr int32_t kFirstSlider = 16;
  static constexpr int32_t kLastSlider = 20;
  static constexpr int32_t kLinkRecords = 36;
  // Main-window commands that toggle skip-all and read-text skip.
  static constexpr uint32_t kCmdSkipAll = 0x8022;
  static constexpr uint32_t kCmdReadSkip = 0x802b;

  explicit COptionsScreen(CSystemScreenManager& manager);

  void Reset() override;
  bool Start() override;
  bool OnGameLoaded() override;
  void OnOpening() override;
  void OnWaiting() override;
  void OnClosing() override;
  int32_t ValidateButton(int32_t button) override;
  void OnLButtonDown(uint32_t flags, SurfacePoint point) override;
  void OnLButtonUp(uint32_t flags, SurfacePoint point) override;
  void OnRButtonDown(uint32_t flags, SurfacePoint point) override;
  void OnMouseMove(uint32_t flags, SurfacePoint point) override;
  void OnEscapeDown() override;
  void OnLeftDown() override;
  void OnRightDown() override;
  void OnEnterUp() override;
  void OnPageUpDown() override;
  void OnPageDownDown() override;
  void OnTabDown() override;
  void OnHomeDown() override;
  void OnEndDown() override;
  void OnActivate(int32_t button) override;

  bool IsDisplayChoiceAvailable() const;
  bool DrawSlider(int32_t layer, int32_t slider, int32_t state);
  void DrawButtonState(int32_t state, int32_t button, bool withSound) override;
  void ApplySettings();
  void RevertSettings();
  // The slider's value for a cursor x over its reference picture.
  void SetSliderFromCursor(int32_t slider, SurfacePoint cursor);

  uint8_t m_closeRequested = 0;
  int32_t m_dragSlider = kNoButton;
  uint8_t m_displayChoiceAvailable = 0;
  uint8_t m_effectsAvailable = 0;
  uint8_t m_musicAvailable = 0;
  uint8_t m_voiceAvailable = 0;
  OptionsSettings m_working;
  OptionsSettings m_saved;
  int32_t m_shownCaption = -1;

 private:
  // Picture row of the table in a column (0-2 layer 2, 3 the disabled picture of layer 1);
  // true when drawn or when the row has no picture there.
  bool DrawRow(int32_t layer, int32_t row, int32_t column);
  int32_t* SliderValue(int32_t slider);
  // A key on the focused slider: the value moved by step, or set to `to` when step is 0.
  void AdjustSlider(int32_t step, int32_t to);
  void HearSliderVolume(int32_t slider);
  void Confirm();
  bool ComposePage();

  CSystemScreenManager& m_manager;
};
