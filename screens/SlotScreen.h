// The pages of save slots that the save and load screens share: ten slot rows a page with
// thumbnail, newest mark, date and save texts, page tabs, the yes/no panel drawn over the page,
// the page keys and the wheel. Each screen says how many pages it has, which pictures it shows,
// which slots can be chosen and what yes does.
#pragma once

#include <cstddef>
#include <cstdint>

#include "screens/SystemScreenManager.h"
#include "ui/SystemScreen.h"

// Where the line starting at text[pos] of a save text ends: at the first line feed 1-25 bytes
// on, else after 26 bytes; next receives where the following line starts.
size_t CutSlotTextLine(const char* text, size_t size, size_t pos, size_t& next);
// The save time as "yy/mm/dd hh:mm:ss" (year mod 100).
void FormatSlotTime(const SlotSaveTime& time, char* out, size_t outSize);
// The waiting phase of the save, load and options screens: the button under the cursor is
// drawn hover, the last activated one normal, silently; then the screen runs again.
void ReturnFromWaiting(CSystemScreen& screen);

class CSlotScreen : public CSystemScreen {
 public:
  static constexpr int32_t kRows = 10;
  static constexpr int32_t kMaxSlots = 60;
  static constexpr int32_t kFirstTab = 10;
  static constexpr int32_t kBack = 15;
  static constexpr int32_t kQuickTab = 16;
  static constexpr int32_t kYes = 17;
  static constexpr int32_t kNo = 18;
  static constexpr int32_t kButtonCount = 19;
  static constexpr int32_t kModeClosed = 0;
  static constexpr int32_t kModePage = 1;
  static constexpr int32_t kModePanel = 2;
  // Layers.
  static constexpr int32_t kLayerBackground = 1;
  static constexpr int32_t kLayerParts = 2;
  static constexpr int32_t kLayerStrip = 3;
  static constexpr int32_t kLayerWork = 4;
  static constexpr int32_t kLayerGame = 5;
  static constexpr int32_t kLayerCompose = 6;
  static constexpr int32_t kLayerPageCopy = 10;
  // Parts of the button picture.
  static constexpr uint32_t kPartNewestMark = 25;
  static constexpr uint32_t kPartFrame = 27;

  CSlotScreen(CSystemScreenManager& manager, int32_t pageCount);

  bool Start() override;
  void OnOpening() override;
  void OnWaiting() override;
  int32_t ValidateButton(int32_t button) override;
  void OnRButtonDown(uint32_t flags, SurfacePoint point) override;
  void OnMouseWheel(uint32_t flags, int32_t delta, SurfacePoint point) override;
  void OnEscapeDown() override;
  void OnPageUpDown() override;
  void OnPageUpUp() override;
  void OnPageDownDown() override;
  void OnPageDownUp() override;
  void OnActivate(int32_t button) override;

  // The slot row's place on the screen (row 0-9).
  SurfaceRect RowRect(int32_t row) const;
  int32_t TabOfPage(int32_t page) const { return page < 5 ? kFirstTab + page : kQuickTab; }
  // The page a tab shows; -1 for a button that is no tab of this screen.
  int32_t PageOfTab(int32_t button) const;

  int32_t m_mode = kModeClosed;
  int32_t m_page = 0;
  int32_t m_selectedSlot = -1;
  uint8_t m_slotUsed[kMaxSlots] = {};
  int32_t m_latestSlot = -1;
  SpriteDesc m_buttonSprites[4 * kButtonCount];
  SpriteDesc m_rowFrames[kRows];
  SpriteDesc m_newestMarks[kRows];
  SpriteDesc m_thumbnails[kMaxSlots];

 protected:
  // The screen's pictures, mask and links (results are the screen's business).
  virtual void LoadResources() = 0;
  // Slot rows of this screen's pages that may be chosen.
  virtual bool CanChooseSlot(int32_t slot) const { return m_slotUsed[slot] != 0; }
  // The panel of the chosen slot onto layer 6: its picture, thumbnail, date and texts.
  virtual void DrawPanel(int32_t slot) = 0;
  // Yes in the panel.
  virtual void OnYes() = 0;
  // The layer the yes and no pictures are composed over.
  virtual int32_t PanelLayer() const = 0;
  // Below the button bands of the work strip (the save screen's preview).
  virtual void ComposeExtra() {}

  CSystemScreenManager& Manager() const { return m_manager; }
  void DrawSlotRow(int32_t slot);
  // Date and text block of a slot (-1: the next save's) onto a layer, the date at date, the
  // texts from text.
  void DrawSlotTexts(int32_t layer, int32_t slot, SurfacePoint date, SurfacePoint text);
  // The page background, the rows drawn normal and the tabs with the page's pressed, on layer 6.
  void ComposePageLayer(int32_t page);
  void DrawRowNormal(int32_t layer, int32_t row);
  // The panel goes away: the page as it was is shown again.
  void EndPanel();
  // Layers 0-6 and 10, the page mask and the links (up, down, left, right of buttons 0-18).
  void LoadCommonResources(const char* background, int32_t workHeight, const uint8_t (*links)[4]);
  void DrawState(int32_t button, int32_t state);
  void PageKeyDown(int32_t step);
  void PageKeyUp();

 private:
  void DrawButtonState(int32_t state, int32_t button, bool withSound) override;

  CSystemScreenManager& m_manager;
  int32_t m_pageCount;
};
