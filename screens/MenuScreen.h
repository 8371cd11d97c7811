// The in-game menu: save, load, options and backlog slide in from the right over the game
// picture, with a close button that stays; choosing one opens its screen and closes the menu,
// closing slides the four out again. Save, load and backlog show their disabled pictures and
// cannot be chosen while they are not allowed.
#pragma once

#include <cstdint>

#include "ui/SystemScreen.h"

class CSystemScreenManager;

class CMenuScreen final : public CSystemScreen {
 public:
  static constexpr int32_t kButtonCount = 5;
  static constexpr int32_t kSave = 0;
  static constexpr int32_t kLoad = 1;
  static constexpr int32_t kOptions = 2;
  static constexpr int32_t kBacklog = 3;
  static constexpr int32_t kClose = 4;
  static constexpr int32_t kSlideX = 640;
  static constexpr uint32_t kSlideMs = 150;
  // Slide state.
  static constexpr uint8_t kNotSlid = 0;
  static constexpr uint8_t kSlidIn = 1;
  static constexpr uint8_t kSlidingOut = 2;

  CMenuScreen(const ScreenServices& services, CSystemScreenManager& manager);

  // Pictures and mask by resource names 0 and 1 (a script may replace them); false, with the
  // screen reset, when one is missing.
  bool Start() override;
  void OnOpening() override;
  void OnWaiting() override;
  void OnClosing() override;
  int32_t ValidateButton(int32_t button) override;
  void OnLButtonDown(uint32_t flags, SurfacePoint point) override;
  void OnRButtonDown(uint32_t flags, SurfacePoint point) override;
  void OnMouseMove(uint32_t flags, SurfacePoint point) override;
  void OnEscapeDown() override;
  void OnActivate(int32_t button) override;

  // Out 0 slides the four buttons in, 1 out.
  void Slide(int32_t out);
  uint8_t GetSlideState() const { return m_slideState; }

 private:
  bool IsAllowed(int32_t button) const;
  void DrawButtonState(int32_t state, int32_t button, bool withSound) override;
  // The game picture without the menu drawn over the screen.
  void Restore();

  CSystemScreenManager& m_manager;
  SpriteDesc m_restore;
  ButtonStateTable m_buttons[kButtonCount];
  uint8_t m_slideState = kNotSlid;
};
