// The save screen: five pages of ten save slots; a row opens the save-here panel with a
// preview of the picture being saved, or the overwrite panel with the slot's own save; yes
// saves, refreshes the slot's thumbnail and moves the newest mark.
#pragma once

#include "screens/SlotScreen.h"

class CSaveScreen : public CSlotScreen {
 public:
  static constexpr int32_t kLayerPreview = 7;
  static constexpr int32_t kLayerSavePanel = 8;
  static constexpr int32_t kLayerOverwritePanel = 9;

  explicit CSaveScreen(CSystemScreenManager& manager) : CSlotScreen(manager, 5) {}

  void OnClosing() override;
  // Saves into the chosen slot and redraws its row (and the row that loses the newest mark)
  // onto the page kept under the panel.
  void SaveToSelectedSlot();
  void CloseTransition();

  SpriteDesc m_preview;

 protected:
  void LoadResources() override;
  bool CanChooseSlot(int32_t) const override { return true; }
  void DrawPanel(int32_t slot) override;
  void OnYes() override;
  int32_t PanelLayer() const override { return kLayerSavePanel; }
  void ComposeExtra() override;
};
