/*
 * Draws a page of save slots, turns input on it into page changes, a yes/no panel or closing, and
 * leaves the meaning of yes to the derived screen. Start settles the page and which slots are used
 * and loads the layers. OnOpening then renders rows and button states into the work strip,
 * composes the page on layer 6 and fades it in. Later drawing copies those prepared sprites onto
 * layer 0. OnActivate is where mouse, wheel and page keys meet, and m_mode decides which button
 * numbers count. Opening the panel saves a copy of the page, which EndPanel needs to bring it
 * back.
 */
#include "screens/SlotScreen.h"

#include <cstdio>
#include <cstring>

#include "ui/SystemSounds.h"

namespace {

constexpr int32_t kRowStep = 104;     // height of one slot row in the work strip
// Ten rows of 104 take exactly 1040, so this has to change together with kRowStep or the bands
// would overwrite the rows.
constexpr int32_t kBandTop = 1040;    // the button bands start below the ten rows
constexpr int32_t kLineStep = 22;
constexpr size_t kLineBytes = 26;
constexpr size_t kSaveTextBytes = kSlotTextsSize / 2;
constexpr int32_t kThumbWidth = 112;
constexpr int32_t kThumbHeight = 84;

// Parts of the button picture (normal, hover, pressed) for buttons 10-18.
constexpr uint32_t kButtonParts[9][3] = {
    {1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}, {13, 14, 15},  // tabs 10-14
    {16, 17, 18},                                                  // back
    {28, 29, 30},                                                  // quick-slot tab
    {19, 20, 21},                                                  // yes
    {22, 23, 24},                                                  // no
};

// The shade is drawn first, one pixel right and down, and the darker text goes over it.
const ScreenTextStyle kShadeStyle{0, 16, 0xB0B0B0, 0};
const ScreenTextStyle kTextStyle{0, 16, 0x303030, 0};

}  // namespace

// Lengths are counted in bytes, not characters. Calling it again with pos set to next walks
// through the text, as DrawSlotTexts does.
size_t CutSlotTextLine(const char* text, size_t size, size_t pos, size_t& next) {
  // Past the end, next stays at size, so further calls keep giving empty lines.
  if (pos >= size) {
    next = size;
    return 0;
  }
  // A line feed right at the start of the line does not end it.
  for (size_t k = 1; k < kLineBytes && pos + k < size; ++k) {
    if (text[pos + k] == '\n') {
      // The line feed belongs to neither line: for "ab", a line feed and "cd" from pos 0 it is
      // found at k = 2, so 2 is returned and next is 3.
      next = pos + k + 1;
      return k;
    }
  }
  // The last piece may be shorter: with size 60 and pos 52 it is 8 bytes.
  const size_t n = std::min(kLineBytes, size - pos);
  next = pos + n;
  return n;
}

// The usual result takes 18 bytes with its terminator; a smaller buffer gets a cut but terminated
// text. The year 2007 prints as 07.
void FormatSlotTime(const SlotSaveTime& t, char* out, size_t outSize) {
  std::snprintf(out, outSize, "%02d/%02d/%02d %02d:%02d:%02d", t.year % 100, t.month, t.day, t.hour,
                t.minute, t.second);
}

void ReturnFromWaiting(CSystemScreen& screen) {
  const int32_t b = screen.HitTest(screen.m_lastPoint);
  screen.DrawButtonHover(b, false);
  // If the cursor is still on the last activated button, drawing it normal would wipe out the
  // hover picture just drawn.
  if (b != screen.m_lastActivated) screen.DrawButtonNormal(screen.m_lastActivated, false);
  screen.m_hover = b;
  screen.FlushDirtyRect();
  screen.m_phase = CSystemScreen::kPhaseRunning;
}

CSlotScreen::CSlotScreen(CSystemScreenManager& manager, int32_t pageCount)
    : CSystemScreen(manager.GetScreenServices()), m_manager(manager), m_pageCount(pageCount) {}

// Button 15 is back and lies between the tabs, so 10-14 map to pages 0-4 and 16 is handled apart:
// it is page 5 on a screen with six pages and -1 on one with five.
int32_t CSlotScreen::PageOfTab(int32_t button) const {
  if (button >= kFirstTab && button < kFirstTab + 5) return button - kFirstTab;
  if (button == kQuickTab && m_pageCount > 5) return 5;
  return -1;
}

// The rows stand in two columns of five: row 7 is at x = 392, y = 2 * 104 + 72 = 280. The size
// comes from the frame picture, so sprites and frames cover the same area.
SurfaceRect CSlotScreen::RowRect(int32_t row) const {
  SpriteDesc frame;
  GetPartSpriteDesc(frame, kLayerParts, kPartFrame);
  const int32_t x = (row / 5) * 392, y = (row % 5) * kRowStep + 72;
  return {x, y, x + frame.width, y + frame.height};
}

// The base result is acted on only at the end: a failed start still runs through the setup, then
// Reset undoes it and the closed mode makes ValidateButton reject every button.
bool CSlotScreen::Start() {
  const bool ok = CSystemScreen::Start();
  m_mode = kModePage;
  CScreenSaves& saves = m_manager.GetSaves();
  m_latestSlot = saves.FindLatestSlot();
  m_page = m_latestSlot / 10;  // toward zero: no save shows the first page
  // The newest save may lie on a page this screen does not have: slot 53 gives page 5, which falls
  // back to page 0 when there are five pages.
  if (m_page < 0 || m_page >= m_pageCount) m_page = 0;
  // Row drawing and the default CanChooseSlot read this snapshot instead of the save file, so a
  // slot written later must be marked here too. Slots beyond the screen's pages count as unused.
  for (int32_t i = 0; i < kMaxSlots; ++i)
    m_slotUsed[i] = i < m_pageCount * kRows && saves.SlotExists(i) ? 1 : 0;
  m_selectedSlot = -1;
  LoadResources();
  // These match the layout of m_buttonSprites, state * 19 + button: the hover picture of yes (17)
  // is entry 19 + 17 = 36.
  m_stateBases[0] = 0;
  m_stateBases[1] = kButtonCount;
  m_stateBases[2] = 2 * kButtonCount;
  m_stateBases[3] = 3 * kButtonCount;
  if (!ok) {
    m_mode = kModeClosed;
    Reset();
  }
  return ok;
}

void CSlotScreen::DrawSlotTexts(int32_t layer, int32_t slot, SurfacePoint date, SurfacePoint text) {
  CScreenSaves& saves = m_manager.GetSaves();
  SlotSaveTime time;
  // A slot whose time cannot be read gets no date, but its texts are still tried.
  if (ReadSlotSaveTime(saves, slot, time)) {
    char buf[64];
    FormatSlotTime(time, buf, sizeof buf);
    DrawText(layer, date.x + 1, date.y + 1, buf, kShadeStyle);
    DrawText(layer, date.x, date.y, buf, kTextStyle);
  }
  // Zero-filled, so the lines cut after a short text's end hold nothing.
  char first[kSaveTextBytes] = {};
  char second[kSaveTextBytes] = {};
  ReadSlotFirstText(saves, slot, first, sizeof first);
  ReadSlotSecondText(saves, slot, second, sizeof second);
  // The cut pieces have no terminator, so each is copied into a zeroed buffer one byte longer than
  // a full line. An empty line draws nothing yet keeps its height, because the caller counts it.
  auto drawLine = [&](const char* from, size_t n, int32_t line) {
    char buf[kLineBytes + 1] = {};
    std::memcpy(buf, from, n);
    if (buf[0] == 0) return;
    const int32_t y = text.y + line * kLineStep;
    DrawText(layer, text.x + 1, y + 1, buf, kShadeStyle);
    DrawText(layer, text.x, y, buf, kTextStyle);
  };
  int32_t line = 0;
  if (m_type == 6) drawLine(first, kLineBytes, line++);
  size_t pos = 0;
  for (; line < 3; ++line) {
    size_t next = 0;
    const size_t n = CutSlotTextLine(second, sizeof second, pos, next);
    drawLine(second + pos, n, line);
    pos = next;
  }
}

// The strip holds one page at a time: slot 37 goes to row 7 at y = 728, whatever page was there
// before.
void CSlotScreen::DrawSlotRow(int32_t slot) {
  if (slot < 0 || slot >= kMaxSlots) return;
  const int32_t row = slot % kRows, y = row * kRowStep;
  const SurfaceRect r = RowRect(row);
  // The background is taken from where the row will stand on the screen, so the finished row fits
  // in without a seam. It also wipes the previous page's row, which is all an unused slot needs.
  Blit(0, kLayerBackground, r.left, r.top, r.right - r.left, r.bottom - r.top, kLayerWork, 0, y);
  if (!m_slotUsed[slot]) return;
  DrawSprite(kLayerWork, m_thumbnails[slot]);
  if (slot == m_latestSlot) DrawSprite(kLayerWork, m_newestMarks[row]);
  DrawSlotTexts(kLayerWork, slot, {244, y + 10}, {172, y + 32});
}

void CSlotScreen::DrawRowNormal(int32_t layer, int32_t row) { DrawSprite(layer, m_buttonSprites[row]); }

// The row sprites read the work strip, so the strip must already hold this page's rows; page
// itself only picks the tab drawn pressed.
void CSlotScreen::ComposePageLayer(int32_t page) {
  Blit(0, kLayerBackground, 0, 0, kMaskWidth, kMaskHeight, kLayerCompose, 0, 0);
  for (int32_t r = 0; r < kRows; ++r) DrawRowNormal(kLayerCompose, r);
  for (int32_t p = 0; p < m_pageCount; ++p)
    DrawSprite(kLayerCompose, m_buttonSprites[(p == page ? 2 * kButtonCount : 0) + TabOfPage(p)]);
  DrawSprite(kLayerCompose, m_buttonSprites[kBack]);
}

void CSlotScreen::OnOpening() {
  Blit(0, 0, 0, 0, kMaskWidth, kMaskHeight, kLayerGame, 0, 0);
  Blit(0, 0, 0, 0, kMaskWidth, kMaskHeight, kLayerCompose, 0, 0);
  // Source places are in the thumbnail strip, targets in the work strip: slot 23 is read from y =
  // 23 * 84 = 1932 and drawn at y = 3 * 104 + 10 = 322.
  for (int32_t s = 0; s < kMaxSlots; ++s)
    SetSpriteDesc(m_thumbnails[s], 0, kLayerStrip, 0, s * kThumbHeight, kThumbWidth, kThumbHeight, 26,
                  (s % kRows) * kRowStep + 10);
  for (int32_t r = 0; r < kRows; ++r) {
    const SurfaceRect rect = RowRect(r);
    m_rowFrames[r] = {};
    SetSpriteDescFromPart(m_rowFrames[r], 1, kLayerParts, kPartFrame);
    m_rowFrames[r].x = rect.left;
    m_rowFrames[r].y = rect.top;
    m_newestMarks[r] = {};
    SetSpriteDescFromPart(m_newestMarks[r], 1, kLayerParts, kPartNewestMark);
    // The mark is placed within the work strip, unlike the row frame above, which is placed on the
    // screen. DrawSlotRow uses marks and thumbnails, so both are set up before the rows are drawn.
    m_newestMarks[r].x = 152;
    m_newestMarks[r].y = r * kRowStep + 8;
  }
  for (int32_t r = 0; r < kRows; ++r) {
    DrawSlotRow(m_page * kRows + r);
    const SurfaceRect rect = RowRect(r);
    // The finished row becomes a sprite of its own, from its place in the strip to its place on
    // the screen; DrawRowNormal then needs no text or thumbnail drawing.
    SetSpriteDesc(m_buttonSprites[r], 0, kLayerWork, 0, r * kRowStep, rect.right - rect.left,
                  rect.bottom - rect.top, rect.left, rect.top);
  }
  // One band a button below the rows, its three states side by side over their background.
  m_stripWidth = 0;
  m_stripHeight = kBandTop;
  const int32_t order[] = {10, 11, 12, 13, 14, 15, kYes, kNo, kQuickTab};
  for (int32_t button : order) {
    // On a screen without a sixth page the quick tab gets no band and no sprites.
    if (PageOfTab(button) < 0 && button == kQuickTab) continue;
    const uint32_t* parts = kButtonParts[button - kFirstTab];
    ButtonStateTable table;
    // Yes and no appear on the panel, the other buttons on the page, so each is composed over the
    // picture it will cover.
    const int32_t background = button >= kYes ? PanelLayer() : kLayerBackground;
    SetButtonStateParts(table, background, kLayerParts, static_cast<int32_t>(parts[0]),
                        static_cast<int32_t>(parts[1]), static_cast<int32_t>(parts[2]), -1);
    BuildButtonStates(kLayerWork, table);
    for (int32_t s = 0; s < 3; ++s) m_buttonSprites[s * kButtonCount + button] = table.states[s];
  }
  ComposeExtra();
  ComposePageLayer(m_page);
  Window().SetDefaultCursorKind(3);
  SetMenuAllowed(Window(), 0);
  m_idle = 0;
  TransitionToScreen(kLayerCompose, 0, 0, kMaskWidth, kMaskHeight, 0, 0, 400, 0);
  CSystemScreen::OnOpening();
  m_phase = kPhaseRunning;
}

void CSlotScreen::OnWaiting() { ReturnFromWaiting(*this); }

// The hit mask's numbers depend on the mode: in the panel 0 and 1 become 17 (yes) and 18 (no),
// while numbers from 17 up pass unchanged. On the page, rows that cannot be chosen and the shown
// page's tab count as no button.
int32_t CSlotScreen::ValidateButton(int32_t button) {
  if (m_mode == kModePage) {
    if (button >= 0 && button < kRows)
      return CanChooseSlot(m_page * kRows + button) ? button : kNoButton;
    return PageOfTab(button) == m_page ? kNoButton : button;
  }
  if (m_mode == kModePanel) return button >= 0 && button < kYes ? kYes + button : button;
  return kNoButton;
}

void CSlotScreen::DrawState(int32_t button, int32_t state) {
  if (PageOfTab(button) == m_page) return;
  DrawSprite(0, m_buttonSprites[state * kButtonCount + button]);
}

void CSlotScreen::DrawButtonState(int32_t state, int32_t button, bool withSound) {
  if (button >= 0 && button < kRows) {
    if (!CanChooseSlot(m_page * kRows + button)) return;
    // The plain row goes first, which removes an earlier frame; hover and pressed then look alike,
    // both with the frame on top.
    DrawRowNormal(0, button);
    if (state != kStateNormal) DrawSprite(0, m_rowFrames[button]);
  } else if (PageOfTab(button) >= 0 || button == kBack || button == kYes || button == kNo) {
    if (PageOfTab(button) == m_page) return;  // the shown page's tab keeps its pressed look
    DrawState(button, state);
  } else {
    return;
  }
  if (state == kStateHover && withSound) PlaySystemSound(Sound(), kSoundHover, true);
}


void CSlotScreen::OnActivate(int32_t button) {
  if (button >= 0 && button < kRows) {
    m_selectedSlot = m_page * kRows + button;
    PlaySystemSound(Sound(), kSoundDecide, true);
    // The page has to be copied before the panel covers it, since EndPanel shows this copy again.
    // The second copy is the ground the panel is drawn on.
    Blit(0, 0, 0, 0, kMaskWidth, kMaskHeight, kLayerPageCopy, 0, 0);
    Blit(0, 0, 0, 0, kMaskWidth, kMaskHeight, kLayerCompose, 0, 0);
    DrawPanel(m_selectedSlot);
    // Yes is shown hovered because it also gets the focus below.
    DrawSprite(kLayerCompose, m_buttonSprites[kButtonCount + kYes]);
    DrawSprite(kLayerCompose, m_buttonSprites[kNo]);
    TransitionToScreen(kLayerCompose, 0, 0, kMaskWidth, kMaskHeight, 0, 0, 200, 0);
    // Mask and mode must change together, because ValidateButton reads the mask's numbers by
    // m_mode.
    LoadHitMask("slk_mask.PXM");
    m_lastActivated = m_hover = m_keyButton = kNoButton;
    m_focus = kYes;
    m_mode = kModePanel;
    return;
  }
  const int32_t page = PageOfTab(button);
  if (page >= 0) {
    if (page == m_page) return;
    // The rows are redrawn before the page is composed, as composing copies them from the strip.
    for (int32_t r = 0; r < kRows; ++r) DrawSlotRow(page * kRows + r);
    ComposePageLayer(page);
    m_page = page;
    PlaySystemSound(Sound(), kSoundDecide, true);
    TransitionToScreen(kLayerCompose, 0, 0, kMaskWidth, kMaskHeight, 0, 0, 200, 0);
    return;
  }
  switch (button) {
    case kBack:
      PlaySystemSound(Sound(), kSoundCancel, true);
      m_phase = kPhaseClosing;
      break;
    case kYes: OnYes(); break;
    case kNo:
      PlaySystemSound(Sound(), kSoundCancel, true);
      EndPanel();
      break;
    default: break;
  }
}

void CSlotScreen::EndPanel() {
  TransitionToScreen(kLayerPageCopy, 0, 0, kMaskWidth, kMaskHeight, 0, 0, 200, 0);
  LoadHitMask("sl_mask.PXM");
  m_mode = kModePage;
  // The page mask and mode are back by now, so the cursor is tested against the page and not the
  // panel.
  m_hover = HitTest(m_lastPoint);
  // The saved copy may show the chosen row with its frame, so the row is redrawn plain.
  if (m_selectedSlot >= 0) DrawButtonNormal(m_selectedSlot % kRows, false);
  DrawButtonHover(m_hover, false);
  m_focus = m_keyButton = kNoButton;
}

void CSlotScreen::OnRButtonDown(uint32_t flags, SurfacePoint point) {
  if (!AcceptsInput() || m_leftHeld || m_keyHeld) return;
  CSystemScreen::OnRButtonDown(flags, point);
  if (m_mode == kModePanel) {
    DrawButtonPressed(kNo, true);
    OnActivate(kNo);
    m_hover = HitTest(m_lastPoint);
  } else {
    DrawButtonPressed(kBack, true);
    OnActivate(kBack);
    m_lastActivated = kBack;
  }
  FlushDirtyRect();
}

void CSlotScreen::OnMouseWheel(uint32_t, int32_t delta, SurfacePoint) {
  if (!AcceptsInput() || m_leftHeld || m_rightHeld || m_keyHeld || m_mode != kModePage) return;
  // The wheel step is the signed low half of delta: 0xFF88 becomes -120.
  const int16_t d = static_cast<int16_t>(static_cast<uint32_t>(delta) & 0xFFFF);
  if (d != 0) {
    // A negative step goes to the next page, a positive one to the previous, wrapping at both
    // ends: with six pages, 5 leads to 0 and 0 back to 5.
    const int32_t page = d < 0 ? (m_page + 1) % m_pageCount : (m_page + m_pageCount - 1) % m_pageCount;
    const int32_t tab = TabOfPage(page);
    if (m_hover >= 0 && m_hover < kRows) {
      DrawButtonNormal(m_hover, false);
      m_hover = kNoButton;
    }
    m_focus = tab;
    OnActivate(tab);
  }
  m_hover = HitTest(m_lastPoint);
  DrawButtonHover(m_hover, false);
  FlushDirtyRect();
}

void CSlotScreen::OnEscapeDown() {
  // Escape means no in the panel and back on the page; the base handler runs with that button
  // already set.
  m_keyButton = m_mode == kModePanel ? kNo : kBack;
  CSystemScreen::OnEscapeDown();
}

void CSlotScreen::PageKeyDown(int32_t step) {
  if (m_mode != kModePage) return;
  // The key press only notes the tab, and PageKeyUp turns the page. Adding m_pageCount keeps the
  // remainder from going negative: page 0 with step -1 of six gives 5.
  m_keyButton = TabOfPage((m_page + m_pageCount + step) % m_pageCount);
  FlushDirtyRect();
}

void CSlotScreen::PageKeyUp() {
  if (m_mode != kModePage || m_keyButton == kNoButton) return;
  // This must come before OnActivate: once the page has changed, the tab is the shown page's and
  // would no longer be drawn.
  DrawButtonNormal(m_keyButton, false);
  OnActivate(m_keyButton);
  m_hover = m_keyButton;
  m_keyButton = kNoButton;
  m_focus = HitTest(m_lastPoint);
  DrawButtonHover(m_hover, false);
  FlushDirtyRect();
}

void CSlotScreen::OnPageUpDown() { PageKeyDown(-1); }
void CSlotScreen::OnPageDownDown() { PageKeyDown(1); }
void CSlotScreen::OnPageUpUp() { PageKeyUp(); }
void CSlotScreen::OnPageDownUp() { PageKeyUp(); }

// links needs a row for each of the 19 buttons, and workHeight must leave room for the button
// bands below 1040.
void CSlotScreen::LoadCommonResources(const char* background, int32_t workHeight,
                                      const uint8_t (*links)[4]) {
  // Layer 0 is the manager's capture itself and not a copy, so drawing on it changes what the
  // manager's Paint hands out.
  AttachSharedLayer(0, kLayerCapturedScreen);
  LoadImageLayer(kLayerBackground, background);
  LoadImageLayer(kLayerParts, "sl_p.pxq");
  AttachSharedLayer(kLayerStrip, kLayerThumbnailStrip);
  CreateLayer(kLayerWork, 408, workHeight);
  CreateLayer(kLayerGame, kMaskWidth, kMaskHeight);
  CreateLayer(kLayerCompose, kMaskWidth, kMaskHeight);
  CreateLayer(kLayerPageCopy, kMaskWidth, kMaskHeight);
  LoadHitMask("sl_mask.PXM");
  // The next links equal the neighbours.
  for (int32_t b = 0; b < kButtonCount; ++b) {
    const uint8_t* l = links[b];
    SetButtonLinks(b, l[0], l[1], l[2], l[3], l[0], l[1], l[2], l[3]);
  }
  SetDefaultFocus(0);
}
