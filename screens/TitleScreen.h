// The title screen: the title picture with five buttons (start, load, an extra button, options,
// quit), opened by a script that waits for its result. Start and a game loaded through the load
// screen close it and write the result into the script's variable; F4 quick-loads from it.
#pragma once

#include <cstdint>

#include "screens/ScreenPlaces.h"
#include "ui/SystemScreen.h"

class CSystemScreenManager;

class CTitleScreen final : public CSystemScreen, public CTitlePlace {
 public:
  static constexpr int32_t kButtonCount = 5;
  // Type 5 (the type after construction) opens with the full three-picture fade-in; any other
  // type with the short one.
  static constexpr int32_t kTypeFullOpening = 5;
  static constexpr int32_t kStart = 0;
  static constexpr int32_t kLoad = 1;
  static constexpr int32_t kExtra = 2;
  static constexpr int32_t kOptions = 3;
  static constexpr int32_t kQuit = 4;

  CTitleScreen(const ScreenServices& services, CSystemScreenManager& manager);

  // The manager calls it instead of Start; false, with the screen reset, without its mask.
  bool StartTitle(int32_t resultVariable) override;

  void OnOpening() override;
  void OnRunning() override {}
  void OnWaiting() override;
  void OnClosing() override;
  void OnF4Up() override;
  void OnActivate(int32_t button) override;

  int32_t GetResultVariable() const { return m_resultVariable; }

 private:
  void PlayFullOpening();
  bool LoadCommonPictures();
  void DrawButtonState(int32_t state, int32_t button, bool withSound) override;
  // The title picture as it is now becomes the game's VRAM 0.
  void KeepPictureInVram();

  CSystemScreenManager& m_manager;
  int32_t m_resultVariable = 0;
  ButtonStateTable m_buttons[kButtonCount];
  int32_t m_result = 0;
};
