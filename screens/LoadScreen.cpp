#include "screens/LoadScreen.h"

#include "ui/SystemSounds.h"

namespace {

// Up, down, left, right of buttons 0-18.
constexpr uint8_t kLoadLinks[CSlotScreen::kButtonCount][4] = {
    {15, 1, 15, 5}, {0, 2, 5, 6},   {1, 3, 6, 7},     {2, 4, 7, 8},     {3, 5, 8, 9},
    {4, 6, 0, 1},   {5, 7, 1, 2},   {6, 8, 2, 3},     {7, 9, 3, 4},     {8, 10, 4, 10},
    {9, 11, 9, 11}, {10, 12, 10, 12}, {11, 13, 11, 13}, {12, 14, 12, 14}, {13, 16, 13, 16},
    {16, 0, 16, 0}, {14, 15, 14, 15}, {18, 18, 18, 18}, {17, 17, 17, 17},
};

}  // namespace

bool CLoadScreen::Start() {
  m_gameLoaded = 0;
  return CSlotScreen::Start();
}

void CLoadScreen::LoadResources() {
  LoadCommonResources("LOAD_b.pxq", 1400, kLoadLinks);
  AttachSharedLayer(kLayerShownVram, kLayerVram0);
  LoadImageLayer(kLayerPanel, "LOAD_k.pxq");
}

void CLoadScreen::DrawPanel(int32_t slot) {
  Blit(1, kLayerPanel, 0, 0, kMaskWidth, kMaskHeight, kLayerCompose, 0, 0);
  DrawSpriteAt(m_thumbnails[slot], kLayerCompose, 222, 202);
  DrawSlotTexts(kLayerCompose, slot, {444, 202}, {372, 224});
}

void CLoadScreen::OnYes() {
  PlaySystemSound(Sound(), kSoundDecide, true);
  if (!Manager().GetSaves().LoadSlot(m_selectedSlot)) {
    // The game runs on unchanged (the player has been told): back to the page.
    EndPanel();
    return;
  }
  Manager().GetGame().SetSaveLoadAllowed(0, 0);
  Manager().NotifyGameLoaded();
  m_gameLoaded = 1;
  m_phase = kPhaseClosing;
}

void CLoadScreen::OnClosing() {
  m_idle = 1;
  if (m_gameLoaded) {
    // The loaded game's first picture is built over what the screen shows now.
    Blit(0, 0, 0, 0, kMaskWidth, kMaskHeight, kLayerShownVram, 0, 0);
  } else {
    TransitionToScreen(kLayerGame, 0, 0, kMaskWidth, kMaskHeight, 0, 0, 400, 0);
    SetMenuAllowed(Window(), m_savedMenuAllowed);
    Window().SetDefaultCursorKind(m_savedCursorKind);
  }
  CSystemScreen::OnClosing();
}
