// The load screen: six pages of ten slots (the sixth holds the quick slots); a used slot opens
// the load question on the same screen, yes loads the game and closes the screens over it.
#pragma once

#include "screens/ScreenPlaces.h"
#include "screens/SlotScreen.h"

class CLoadScreen : public CSlotScreen, public CLoadPlace {
 public:
  static constexpr int32_t kLayerShownVram = 7;
  static constexpr int32_t kLayerPanel = 8;

  explicit CLoadScreen(CSystemScreenManager& manager) : CSlotScreen(manager, 6) {}

  bool Start() override;
  void OnClosing() override;
  bool WasGameLoaded() const override { return m_gameLoaded != 0; }
  void ClearGameLoaded() override { m_gameLoaded = 0; }

  uint8_t m_gameLoaded = 0;

 protected:
  void LoadResources() override;
  void DrawPanel(int32_t slot) override;
  void OnYes() override;
  int32_t PanelLayer() const override { return kLayerPanel; }
};
