/*
 * Supplies what the save screen adds to the common slot screen: its pictures, the preview of the
 * coming save, the two panels and the saving itself. LoadResources and ComposeExtra prepare the
 * preview, DrawPanel picks a panel by whether the slot is used, and OnYes saves and closes the
 * panel. The used flags and the newest slot are updated with each save, so later panels and rows
 * match the files.
 */
#include "screens/SaveScreen.h"

#include "ui/SystemSounds.h"

namespace {

// Up, down, left, right of buttons 0-18.
constexpr uint8_t kSaveLinks[CSlotScreen::kButtonCount][4] = {
    {15, 1, 15, 5}, {0, 2, 5, 6},   {1, 3, 6, 7},     {2, 4, 7, 8},     {3, 5, 8, 9},
    {4, 6, 0, 1},   {5, 7, 1, 2},   {6, 8, 2, 3},     {7, 9, 3, 4},     {8, 10, 4, 10},
    {9, 11, 9, 11}, {10, 12, 10, 12}, {11, 13, 11, 13}, {12, 14, 12, 14}, {13, 15, 13, 15},
    {14, 0, 14, 0}, {0, 0, 0, 0},   {18, 18, 18, 18}, {17, 17, 17, 17},
};

}  // namespace

void CSaveScreen::LoadResources() {
  LoadCommonResources("save_b.pxq", 1500, kSaveLinks);
  const char* image = Manager().GetGame().GetImageName();
  if (image && image[0]) LoadImageLayer(kLayerPreview, image);
  else AttachSharedLayer(kLayerPreview, kLayerVram0);
  LoadImageLayer(kLayerSavePanel, "save_k.pxq");
  LoadImageLayer(kLayerOverwritePanel, "uwa_k.pxq");
}

void CSaveScreen::ComposeExtra() {
  // The preview cell lies below the last button band.
  const int32_t y = m_stripHeight;
  // This test must match the one in LoadResources. A named picture is copied unscaled from its top
  // left 112 x 84 pixels, while the shared screen layer is shrunk from full size to that cell.
  const char* image = Manager().GetGame().GetImageName();
  if (image && image[0]) Blit(0, kLayerPreview, 0, 0, 112, 84, kLayerWork, 0, y);
  else StretchLayerRect(kLayerPreview, 0, 0, kMaskWidth, kMaskHeight, kLayerWork, 0, y, 112, 84);
  SetSpriteDesc(m_preview, 0, kLayerWork, 0, y, 112, 84, 222, 202);
}

void CSaveScreen::DrawPanel(int32_t slot) {
  if (m_slotUsed[slot]) {
    Blit(1, kLayerOverwritePanel, 0, 0, kMaskWidth, kMaskHeight, kLayerCompose, 0, 0);
    DrawSpriteAt(m_thumbnails[slot], kLayerCompose, 222, 202);
    DrawSlotTexts(kLayerCompose, slot, {444, 202}, {372, 224});
  } else {
    Blit(1, kLayerSavePanel, 0, 0, kMaskWidth, kMaskHeight, kLayerCompose, 0, 0);
    DrawSprite(kLayerCompose, m_preview);
    // An empty slot has no texts of its own, so slot -1 is passed, which the slot text readers
    // accept without an existence check.
    DrawSlotTexts(kLayerCompose, -1, {444, 202}, {372, 224});
  }
}

void CSaveScreen::OnYes() {
  SaveToSelectedSlot();
  PlaySystemSound(Sound(), kSoundDecide, true);
  EndPanel();
}

void CSaveScreen::SaveToSelectedSlot() {
  const int32_t slot = m_selectedSlot;
  if (slot < 0 || slot >= 5 * kRows) return;
  CScreenSaves& saves = Manager().GetSaves();
  const bool saved = saves.SaveSlot(slot);
  Manager().LoadSlotThumbnail(slot);
  const int32_t old = m_latestSlot;
  if (saved) {
    m_slotUsed[slot] = 1;
    m_latestSlot = slot;
  } else {
    // A save that failed left the file as it was: the row shows what the slot still holds.
    m_slotUsed[slot] = saves.SlotExists(slot) ? 1 : 0;
  }
  // The former newest row is redrawn only when it lost the mark and is on the page in view. With
  // ten rows a page, old slot 23 is row 3 of page 2. After a failed save m_latestSlot is
  // unchanged, so this is skipped.
  if (old >= 0 && old != m_latestSlot && old / kRows == m_page) {
    DrawSlotRow(old);
    DrawRowNormal(kLayerPageCopy, old % kRows);
  }
  DrawSlotRow(slot);
  DrawRowNormal(kLayerPageCopy, slot % kRows);
  FlushDirtyRect();
}

void CSaveScreen::CloseTransition() {
  m_idle = 1;
  SetMenuAllowed(Window(), m_savedMenuAllowed);
  Window().SetDefaultCursorKind(m_savedCursorKind);
  TransitionToScreen(kLayerGame, 0, 0, kMaskWidth, kMaskHeight, 0, 0, 400, 0);
}

void CSaveScreen::OnClosing() {
  CloseTransition();
  CSystemScreen::OnClosing();
}
