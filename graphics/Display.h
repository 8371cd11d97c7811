// Everything the player sees: 128 off-screen slots ("VRAM") that scripts draw into, the slot that
// is shown and at which view origin, the 800x600 back buffer the shown slot and the message
// window are composed in, thumbnails and captures for saved games and the system screens.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "graphics/DibSurface.h"
#include "graphics/DisplayGame.h"
#include "graphics/DisplayMessageWindow.h"
#include "graphics/DisplayWindow.h"
#include "graphics/FrameMoviePlayer.h"
#include "graphics/Quake.h"
#include "graphics/ScrollBox.h"
#include "graphics/SurfaceTypes.h"
#include "graphics/VramLog.h"

constexpr int32_t kScreenWidth = 800;
constexpr int32_t kScreenHeight = 600;
constexpr int32_t kThumbnailWidth = 112;
constexpr int32_t kThumbnailHeight = 84;
constexpr size_t kThumbnailSize = kThumbnailWidth * kThumbnailHeight * 3;  // 28,224

class CDisplay {
 public:
  // The window and the game stay the caller's and must outlive the display; null for either
  // means none (nothing is painted, no picture can be loaded).
  explicit CDisplay(CDisplayWindow* window = nullptr, CDisplayGame* game = nullptr,
                    uint8_t hasMmx = 0);
  virtual ~CDisplay();
  CDisplay(const CDisplay&) = delete;
  CDisplay& operator=(const CDisplay&) = delete;

  // Slots 0 and 1 and the back buffer as black 800x600 surfaces. 0 when one cannot be made.
  int32_t Init();
  CDisplayWindow& GetWindow() const { return *m_window; }
  CDisplayGame& GetGame() const { return *m_game; }
  // The message window and the frame-movie player, installed by their owner (null: none). They
  // stay the caller's and must outlive the display or be taken back with null.
  void SetMessageWindow(CDisplayMessageWindow* window);
  CDisplayMessageWindow& GetMessageWindow() const { return *m_messageWindow; }
  void SetMoviePlayer(CFrameMoviePlayer* player);
  CFrameMoviePlayer& GetMoviePlayer() const { return *m_moviePlayer; }
  void Update(uint32_t now);

  CDibSurface* GetShownSurface() const;
  int32_t GetShownSlot() const { return m_shownSlot; }
  // The slot's surface (number modulo 128; null for a negative number or an empty slot).
  CDibSurface* GetVram(int32_t slot) const;
  CDibSurface* GetBackBuffer() const { return m_backBuffer.get(); }

  // --- slots and what is shown; SetupVram and ShowVram take 0..127 only ---
  // 0 when the slot cannot be made, also when all slots together would hold more than the VRAM
  // budget (the slot is then empty, as after a failed allocation).
  int32_t SetupVram(int32_t slot, int32_t width, int32_t height);
  // The budget of all slots together, in bytes of pixels and alpha planes: 1 GiB, or a quarter
  // of the machine's memory where that is less.
  static uint64_t DefaultVramBudget();
  void SetVramBudget(uint64_t bytes) { m_vramBudget = bytes; }
  // Bytes the slots hold, leaving out exceptSlot (-1: none).
  uint64_t GetVramBytes(int32_t exceptSlot) const;
  void ShowVram(int32_t slot, int32_t x, int32_t y);
  void HideDisplay();
  // Name without '.' gets ".pxq". A slot never shrinks. 0 when no picture or no memory.
  int32_t LoadImageToVram(int32_t slot, const char* name);

  // --- drawing into slots; black fills are transparent ---
  void FillVram(int32_t slot, uint8_t r, uint8_t g, uint8_t b);
  void FillRectVram(int32_t slot, uint8_t r, uint8_t g, uint8_t b, int32_t x, int32_t y, int32_t w,
                    int32_t h, int32_t invert);
  void CopyVram(int32_t srcSlot, int32_t x, int32_t y, int32_t w, int32_t h, int32_t destSlot,
                int32_t dx, int32_t dy);
  void CopyVramTransparent(int32_t srcSlot, int32_t x, int32_t y, int32_t w, int32_t h,
                           int32_t destSlot, int32_t dx, int32_t dy);
  // Mode 0 stretches straight in, mode 1 through a temporary; other modes give 0.
  int32_t StretchVram(int32_t mode, int32_t srcSlot, const SurfaceRect& srcRect, int32_t destSlot,
                      const SurfaceRect& destRect);
  // Copies from any surface into a slot; outRect gets the touched area only when the slot is
  // shown. Not logged: the caller logs.
  void CopyToVram(int32_t slot, SurfacePoint dest, const CDibSurface& source, SurfaceRect srcRect,
                  SurfaceRect* outRect);
  void CopyToVramWithAlpha(int32_t slot, SurfacePoint dest, const CDibSurface& source,
                           SurfaceRect srcRect);

  // Constant-alpha mix and alpha-plane blend of source onto dest (32-bit surfaces). False when a
  // surface is missing or 8-bit; the clipped rectangles are reported.
  static bool BlendSurfaces(const CDibSurface* source, int32_t x, int32_t y, int32_t w, int32_t h,
                            CDibSurface* dest, int32_t dx, int32_t dy, uint8_t alpha,
                            SurfaceRect* outDest, SurfaceRect* outSrc);
  static bool AlphaBlendSurfaces(const CDibSurface* source, int32_t x, int32_t y, int32_t w,
                                 int32_t h, CDibSurface* dest, int32_t dx, int32_t dy,
                                 uint8_t opacity, SurfaceRect* outDest, SurfaceRect* outSrc);

  // --- text into slots (DisplayText.cpp) ---
  void SetTextSize(int32_t height);
  void SetTextStyle(int32_t bold, int32_t italic);
  void SetTextLayout(int32_t bytesPerLine, int32_t firstIndentedLine, int32_t indent,
                     int32_t maxBytes, uint8_t smooth);
  void SetTextColour(uint8_t r, uint8_t g, uint8_t b);
  void DrawTextVram(int32_t slot, int32_t x, int32_t y, const char* text);
  // A compiled text stream of `length` bytes; never reads past them.
  void DrawTextStream(int32_t slot, int32_t x, int32_t y, const uint8_t* stream, int32_t length);
  bool DrawTextToSurface(CDibSurface* surface, int32_t x, int32_t y, const char* text,
                         int32_t smooth, SurfaceRect* outRect, int32_t fontHeight, uint32_t colour,
                         int32_t spacing, int32_t extraHeight, int32_t bold);
  bool DrawTextToSurfaceSimple(CDibSurface* surface, int32_t x, int32_t y, const char* text,
                               int32_t smooth, SurfaceRect* outRect, int32_t fontHeight,
                               uint32_t colour, int32_t bold) {
    return DrawTextToSurface(surface, x, y, text, smooth, outRect, fontHeight, colour, 0, 0, bold);
  }
  // The variable's value as text (see FormatNumberText).
  void NumberToText(int32_t varIndex, int32_t minDigits, int32_t zeroPad, char* out,
                    size_t outSize, int32_t halfWidth);

  // --- presentation ---
  // The window's paint handler: the update rectangle (window coordinates) or all of it.
  void Paint(const SurfaceRect* updateRect);
  // Source rectangle in slot coordinates to the destination point of the window.
  void Present(const SurfaceRect& srcRect, SurfacePoint destPoint);
  // Copies the surface's rectangle straight onto the window canvas and shows it (transitions).
  void BltToWindow(const CDibSurface& source, SurfaceRect srcRect, SurfacePoint destPoint);
  // The shown picture with the message window, at least 800x600; the caller owns it.
  std::unique_ptr<CDibSurface> CaptureScreen();

  // --- saved games (DisplayThumbnails.cpp) ---
  // slot -1: the shown slot. out receives kThumbnailSize bytes B, G, R, top row first.
  void MakeThumbnail(uint8_t* out, int32_t slot);
  void ThumbnailFrom(uint8_t* out, const CDibSurface* surface);
  bool LoadSaveThumbnail(int32_t saveSlot, int32_t vramSlot, int32_t x, int32_t y);
  std::unique_ptr<uint8_t[]> SerializeVramLog(uint32_t& size) { return m_vramLog.Serialize(size); }
  bool RestoreVramLog(const uint8_t* block, size_t length) {
    return m_vramLog.Restore(block, length, m_shownSlot);
  }
  CVramLog& GetVramLog() { return m_vramLog; }

  // --- frame movies (forwards to the movie player) ---
  bool IsMoviePlaying() { return m_moviePlayer->IsPlaying(); }
  // The idle loop's movie step; true when a frame was shown.
  bool StepMovie(uint32_t now) { return m_moviePlayer->Step(now); }
  bool LoadMovie(const char* name) { return m_moviePlayer->Load(name); }
  void StartMovie(uint32_t selector) { m_moviePlayer->Start(selector); }
  void DrawMovieFinalFrame() { m_moviePlayer->DrawFinalFrame(); }
  void CloseMovie() { m_moviePlayer->Close(); }
  void StopMovie() { m_moviePlayer->Stop(); }

  // --- message window (DisplayMessageWindow.cpp): each forwards to the installed window and
  //     does nothing (0, false, null) without one ---
  void ShowMessageWindow(int32_t window, int32_t durationMs);
  void HideMessageWindow(int32_t window, int32_t durationMs);
  bool IsMessageWindowSliding();
  void MsgWndUserSlide(int32_t hide);
  int32_t MsgWndGetVisibility();
  void MsgWndLButtonDown(uint32_t flags, SurfacePoint point);
  void MsgWndLButtonUp(uint32_t flags, SurfacePoint point);
  void MsgWndMouseMove(uint32_t flags, SurfacePoint point);
  void MsgWndUpdate();
  uint32_t MsgWndGetIdleTime(uint32_t limitMs);
  bool MsgWndIsWaitingForClick();
  bool MsgWndIsWaitingForMultiLineClick();
  int32_t MsgWndGetCharUnits();
  void MsgWndSetCharUnits(int32_t units);
  void MsgWndStopText();
  void MsgWndMoveTo(int32_t window, int32_t x, int32_t y);
  void MsgWndSetTextDelay(int32_t window, int32_t ms);
  void MsgWndStartText(int32_t window, const uint8_t* stream, int32_t length);
  void MsgWndCloseTextDefault();
  void MsgWndCloseChoicesDefault();
  void MsgWndKeyDown(uint32_t vk);
  void MsgWndKeyUp(uint32_t vk);
  bool MsgWndLogHasTwoPages();
  CDibSurface* MsgWndGetFrameSurface();
  void MsgWndResetMouse(SurfacePoint point);
  bool MsgWndCreateFrame(int32_t window, const char* frameImage, const char* buttonImage,
                         const char* maskName, const char* indicatorImage, const char* autoImage,
                         const char* skipImage);
  void MsgWndSetStringRegister(int32_t window, int32_t reg, const char* text, int32_t length);
  void MsgWndSetFontHeight(int32_t window, int32_t height);
  void MsgWndSetFontStyle(int32_t window, int32_t bits);
  void MsgWndOpenText(int32_t window);
  void MsgWndCloseText(int32_t window);
  void MsgWndCloseChoices(int32_t window);
  void MsgWndSetColour(int32_t window, int32_t kind, uint32_t colour);
  void MsgWndSetFontFlag(int32_t window, int32_t kind, int32_t value, int32_t recreate);
  void MsgWndSetTextArea(int32_t window, int32_t left, int32_t top, int32_t right, int32_t bottom);
  void MsgWndSetFrameOrigin(int32_t window, int32_t x, int32_t y);
  void MsgWndAddVoicePrefix(int32_t character, const char* prefix);
  void MsgWndSetDefaultCharacter(int32_t character);
  void MsgWndSetMultiLineSlot(int32_t window, const uint8_t* stream, int32_t length, int32_t slot);
  void MsgWndStartMultiLine(int32_t window, const uint8_t* stream, int32_t length);
  void MsgWndSetChoiceColours(int32_t window, const uint32_t colours[6]);
  void MsgWndAddChoice(int32_t window, int32_t index, const char* text, int32_t x, int32_t y,
                       int32_t w, int32_t h);
  void MsgWndOpenChoices(int32_t window, int32_t count, int32_t flags);
  void MsgWndChoiceInput(int32_t window, int32_t variable, int32_t mode);
  void MsgWndClearChoices(int32_t window);
  void MsgWndShuffleChoices(int32_t window);
  void MsgWndAddTextButton(int32_t window, const char* label, int32_t x, int32_t y, int32_t w,
                           int32_t h, uint32_t colour, uint32_t shadowColour);
  void MsgWndSetLogRect(int32_t window, const SurfaceRect& rect);
  void MsgWndClearLog();
  void MsgWndSetLogPitch(int32_t pitch, int32_t offset);
  void MsgWndLayoutLog();
  int32_t MsgWndGetLogPageCount();
  void MsgWndGetLogPageVoice(int32_t page, char* out, size_t outSize);
  bool MsgWndGetLogPageCharacter(int32_t page, uint8_t& character);
  void MsgWndDrawLogPage(int32_t page, int32_t x, int32_t y, CDibSurface* target,
                         SurfaceRect* outRect, int32_t nameHeight, const uint8_t* textColour,
                         const uint8_t* shadowColour, int32_t unused, int32_t extraLineSpacing);

  // --- transitions, fades, blends, rule transitions, scroll box and quake
  //     (DisplayTransitions.cpp) ---
  // Effect 0-27 of the source rectangle into the shown slot at (dx, dy); runs to its end.
  void Transition(int32_t srcSlot, int32_t x, int32_t y, int32_t w, int32_t h, int32_t dx,
                  int32_t dy, int32_t duration, int32_t p9, int32_t p10, int32_t p11, int32_t p12,
                  int32_t effect);
  // slot < 0: the picture fades to the colour; otherwise the colour fades to the slot.
  void FadeColor(int32_t duration, int32_t slot, int32_t r, int32_t g, int32_t b);
  // The same for the effect thread: not logged, no instruction ended.
  void FadeColorNoLog(int32_t duration, int32_t slot, int32_t r, int32_t g, int32_t b);
  void BlendVram(int32_t srcSlot, int32_t x, int32_t y, int32_t w, int32_t h, int32_t destSlot,
                 int32_t dx, int32_t dy, int32_t alpha);
  void AlphaBlendVram(int32_t srcSlot, int32_t x, int32_t y, int32_t w, int32_t h,
                      int32_t destSlot, int32_t dx, int32_t dy, int32_t opacity);
  // Crossfade of the source rectangle into target (the captured game screen of the system
  // screens) at (dx, dy); not logged.
  void CrossfadeToScreenSurface(const CDibSurface* source, CDibSurface* target, int32_t x,
                                int32_t y, int32_t w, int32_t h, int32_t dx, int32_t dy,
                                int32_t duration, int32_t noSkip);
  // maskName already has its ".bin"; durations already scaled.
  void RuleTransition(int32_t mode, int32_t slot, int32_t duration, int32_t reverse,
                      int32_t secondDuration, const char* maskName);
  bool StartScrollBox(int32_t mode, int32_t slot, const SurfaceRect* limit, const SurfaceRect* box,
                      const SurfacePoint* start, const SurfacePoint* end, int32_t duration);
  void ScrollBoxUpdate(uint32_t now);
  void ScrollBoxMove(int32_t dx, int32_t dy, int32_t commit);
  void ScrollBoxClick();
  void ScrollBoxDrag(uint32_t mouseFlags, SurfacePoint point);
  void ScrollBoxHitTest(SurfacePoint point);
  bool StartQuake(int32_t count, int32_t dx, int32_t dy, int32_t duration);
  void QuakeUpdate(uint32_t now);
  CScrollBox& GetScrollBox();

  // --- fields ---
  uint8_t m_hasMmx = 0;
  uint8_t m_state = 0;  // 0 idle, 2 scroll box, 3 quake
  int32_t m_shown = 0;
  int32_t m_shownSlot = 0;
  int32_t m_originX = 0;
  int32_t m_originY = 0;
  uint8_t m_textColour[3] = {255, 255, 255};  // b, g, r
  int32_t m_textHeight = 16;
  int32_t m_textBold = 1;
  int32_t m_textItalic = 0;
  // The quake moves the picture by (dx, dy) and blacks out the bands it uncovers.
  uint8_t m_quakeActive = 0;
  int32_t m_quakeMode = 0;
  int32_t m_quakeDx = 0;
  int32_t m_quakeDy = 0;
  int32_t m_quakeBandX = 0;
  int32_t m_quakeBandY = 0;
  // Set while a transition draws straight onto the window.
  uint8_t m_inTransition = 0;
  int32_t m_textLayout[4] = {30, 2, 1, 80};  // bytes per line, first indented line, indent, max
  uint8_t m_textSmooth = 0;
  // The work surface a fade or rule shows and its window rectangle, while it runs.
  CDibSurface* m_overlay = nullptr;
  SurfaceRect m_overlayRect;
  CQuake m_quake;

 private:
  bool IsSlotShown(int32_t slot) const { return m_shown && slot == m_shownSlot; }
  // Repaints the slot rectangle, seen through the view origin, when the slot is shown.
  void RepaintSlotRect(int32_t slot, const SurfaceRect& slotRect);
  void RepaintFull(int32_t slot);
  void RepaintWindow(const SurfaceRect& windowRect);
  CFont MakeVramFont(int32_t height, int32_t weight, bool italic) const;
  void CopyToCanvas(const CDibSurface& source, SurfaceRect srcRect, SurfacePoint destPoint);
  void FillCanvasBlack(const SurfaceRect& rect);
  static int32_t SlotIndex(int32_t slot) { return slot < 0 ? -1 : slot % kVramSlotCount; }
  friend class CDisplayEffectScreen;
  // The scroll box's view over the presented window area (box active only).
  void DrawScrollBoxView(const SurfaceRect& area);
  std::unique_ptr<CScrollBoxHost> m_scrollBoxHost;
  std::unique_ptr<CScrollBox> m_scrollBox;

  CNoDisplayWindow m_noWindow;
  CNoDisplayGame m_noGame;
  CNoMessageWindow m_noMessageWindow;
  CNoFrameMoviePlayer m_noMoviePlayer;
  CDisplayWindow* m_window;
  CDisplayGame* m_game;
  CDisplayMessageWindow* m_messageWindow = &m_noMessageWindow;
  CFrameMoviePlayer* m_moviePlayer = &m_noMoviePlayer;
  CVramLog m_vramLog;
  std::unique_ptr<CDibSurface> m_vram[kVramSlotCount];
  uint64_t m_vramBudget = DefaultVramBudget();
  std::unique_ptr<CDibSurface> m_backBuffer;
};

// The number's text: full-width "０".."９" with "－" and "　" in layout 0 unless halfWidth,
// half-width digits with '-' and ' ' in layouts 1-3 or with halfWidth, empty in other layouts.
// At least minDigits digit places, the leading ones blank unless zeroPad. Always terminated
// when outSize > 0; cut to fit.
void FormatNumberText(int32_t value, int32_t minDigits, int32_t zeroPad, int32_t halfWidth,
                      int32_t language, char* out, size_t outSize);

// Nearest-neighbour scaling of rect of an 8-bit source into a width x height destination.
bool ScaleMaskNearest(const uint8_t* source, uint8_t* dest, const SurfaceRect& rect,
                      int32_t sourceStride, int32_t width, int32_t height);

