// The message window as the display sees it: the display's MsgWnd... operations forward here one
// to one, and the display composes the window over every picture it presents or captures. The
// window itself belongs to the text subsystem; app/ installs it on the display.
// (Seam style: see graphics/DisplayWindow.h.)
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/DibSurface.h"
#include "graphics/SurfaceTypes.h"

class CDisplayMessageWindow {
 public:
  virtual ~CDisplayMessageWindow() = default;

  // Draws the part of the window that lies in the presented area (srcRect's size at destPoint,
  // window coordinates) over target.
  virtual void Compose(CDibSurface& target, SurfacePoint destPoint, const SurfaceRect& srcRect) = 0;

  // --- showing, sliding, input ---
  virtual void Show(int32_t window, int32_t durationMs) = 0;
  virtual void Hide(int32_t window, int32_t durationMs) = 0;
  virtual bool IsSliding() = 0;
  virtual void UserSlide(int32_t hide) = 0;
  // 0 not shown, 1 shown, 2 shown but hidden by the player.
  virtual int32_t GetVisibility() = 0;
  virtual void LButtonDown(uint32_t flags, SurfacePoint point) = 0;
  virtual void LButtonUp(uint32_t flags, SurfacePoint point) = 0;
  virtual void MouseMove(uint32_t flags, SurfacePoint point) = 0;
  virtual void KeyDown(uint32_t vk) = 0;
  virtual void KeyUp(uint32_t vk) = 0;
  virtual void ResetMouse(SurfacePoint point) = 0;
  virtual void Update() = 0;
  // While the window's text instruction runs: how many milliseconds, at most `limitMs`, pass
  // before Update has anything to do by itself (the next character due, or none while the text
  // waits for a click); 0 when the next update must follow at once.
  virtual uint32_t GetIdleTime(uint32_t limitMs) = 0;

  // --- text ---
  virtual bool IsWaitingForClick() = 0;
  // Multi-line text waits for the click that ends its page.
  virtual bool IsWaitingForMultiLineClick() = 0;
  virtual int32_t GetCharUnits() = 0;
  virtual void SetCharUnits(int32_t units) = 0;
  virtual void StopText() = 0;
  virtual void MoveTo(int32_t window, int32_t x, int32_t y) = 0;
  virtual bool CreateFrame(int32_t window, const char* frameImage, const char* buttonImage,
                           const char* maskName, const char* indicatorImage, const char* autoImage,
                           const char* skipImage) = 0;
  virtual CDibSurface* GetFrameSurface() = 0;
  virtual void SetStringRegister(int32_t window, int32_t reg, const char* text, int32_t length) = 0;
  virtual void SetTextDelay(int32_t window, int32_t ms) = 0;
  virtual void SetFontHeight(int32_t window, int32_t height) = 0;
  virtual void SetFontStyle(int32_t window, int32_t bits) = 0;
  virtual void SetFontFlag(int32_t window, int32_t kind, int32_t value, int32_t recreate) = 0;
  virtual void SetColour(int32_t window, int32_t kind, uint32_t colour) = 0;
  virtual void SetTextArea(int32_t window, int32_t left, int32_t top, int32_t right,
                           int32_t bottom) = 0;
  virtual void SetFrameOrigin(int32_t window, int32_t x, int32_t y) = 0;
  virtual void OpenText(int32_t window) = 0;
  virtual void CloseText(int32_t window) = 0;
  virtual void StartText(int32_t window, const uint8_t* stream, int32_t length) = 0;
  virtual void AddVoicePrefix(int32_t character, const char* prefix) = 0;
  virtual void SetDefaultCharacter(int32_t character) = 0;
  virtual void SetMultiLineSlot(int32_t window, const uint8_t* stream, int32_t length,
                                int32_t slot) = 0;
  virtual void StartMultiLine(int32_t window, const uint8_t* stream, int32_t length) = 0;

  // --- choices ---
  // Colours as 0x00BBGGRR: text, shadow, background, then the same under the cursor.
  virtual void SetChoiceColours(int32_t window, const uint32_t colours[6]) = 0;
  virtual void AddChoice(int32_t window, int32_t index, const char* text, int32_t x, int32_t y,
                         int32_t w, int32_t h) = 0;
  virtual void OpenChoices(int32_t window, int32_t count, int32_t flags) = 0;
  virtual void CloseChoices(int32_t window) = 0;
  virtual void ChoiceInput(int32_t window, int32_t variable, int32_t mode) = 0;
  virtual void ClearChoices(int32_t window) = 0;
  virtual void ShuffleChoices(int32_t window) = 0;
  virtual void AddTextButton(int32_t window, const char* label, int32_t x, int32_t y, int32_t w,
                             int32_t h, uint32_t colour, uint32_t shadowColour) = 0;

  // --- message log ---
  virtual void SetLogRect(int32_t window, const SurfaceRect& rect) = 0;
  virtual void ClearLog() = 0;
  virtual void SetLogPitch(int32_t pitch, int32_t offset) = 0;
  virtual bool LogHasTwoPages() = 0;
  virtual void LayoutLog() = 0;
  virtual int32_t GetLogPageCount() = 0;
  // The voice name of the page's first entry into out (at most 13 bytes and a terminator).
  virtual void GetLogPageVoice(int32_t page, char* out, size_t outSize) = 0;
  // The character index of the page's first entry; false outside the visible pages.
  virtual bool GetLogPageCharacter(int32_t page, uint8_t& character) = 0;
  virtual void DrawLogPage(int32_t page, int32_t x, int32_t y, CDibSurface* target,
                           SurfaceRect* outRect, int32_t nameHeight, const uint8_t* textColour,
                           const uint8_t* shadowColour, int32_t unused,
                           int32_t extraLineSpacing) = 0;
};

// No message window: every operation does nothing and answers 0, false or null.
class CNoMessageWindow : public CDisplayMessageWindow {
 public:
  void Compose(CDibSurface&, SurfacePoint, const SurfaceRect&) override {}
  void Show(int32_t, int32_t) override {}
  void Hide(int32_t, int32_t) override {}
  bool IsSliding() override { return false; }
  void UserSlide(int32_t) override {}
  int32_t GetVisibility() override { return 0; }
  void LButtonDown(uint32_t, SurfacePoint) override {}
  void LButtonUp(uint32_t, SurfacePoint) override {}
  void MouseMove(uint32_t, SurfacePoint) override {}
  void KeyDown(uint32_t) override {}
  void KeyUp(uint32_t) override {}
  void ResetMouse(SurfacePoint) override {}
  void Update() override {}
  uint32_t GetIdleTime(uint32_t) override { return 0; }
  bool IsWaitingForClick() override { return false; }
  bool IsWaitingForMultiLineClick() override { return false; }
  int32_t GetCharUnits() override { return 0; }
  void SetCharUnits(int32_t) override {}
  void StopText() override {}
  void MoveTo(int32_t, int32_t, int32_t) override {}
  bool CreateFrame(int32_t, const char*, const char*, const char*, const char*, const char*,
                   const char*) override {
    return false;
  }
  CDibSurface* GetFrameSurface() override { return nullptr; }
  void SetStringRegister(int32_t, int32_t, const char*, int32_t) override {}
  void SetTextDelay(int32_t, int32_t) override {}
  void SetFontHeight(int32_t, int32_t) override {}
  void SetFontStyle(int32_t, int32_t) override {}
  void SetFontFlag(int32_t, int32_t, int32_t, int32_t) override {}
  void SetColour(int32_t, int32_t, uint32_t) override {}
  void SetTextArea(int32_t, int32_t, int32_t, int32_t, int32_t) override {}
  void SetFrameOrigin(int32_t, int32_t, int32_t) override {}
  void OpenText(int32_t) override {}
  void CloseText(int32_t) override {}
  void StartText(int32_t, const uint8_t*, int32_t) override {}
  void AddVoicePrefix(int32_t, const char*) override {}
  void SetDefaultCharacter(int32_t) override {}
  void SetMultiLineSlot(int32_t, const uint8_t*, int32_t, int32_t) override {}
  void StartMultiLine(int32_t, const uint8_t*, int32_t) override {}
  void SetChoiceColours(int32_t, const uint32_t[6]) override {}
  void AddChoice(int32_t, int32_t, const char*, int32_t, int32_t, int32_t, int32_t) override {}
  void OpenChoices(int32_t, int32_t, int32_t) override {}
  void CloseChoices(int32_t) override {}
  void ChoiceInput(int32_t, int32_t, int32_t) override {}
  void ClearChoices(int32_t) override {}
  void ShuffleChoices(int32_t) override {}
  void AddTextButton(int32_t, const char*, int32_t, int32_t, int32_t, int32_t, uint32_t,
                     uint32_t) override {}
  void SetLogRect(int32_t, const SurfaceRect&) override {}
  void ClearLog() override {}
  void SetLogPitch(int32_t, int32_t) override {}
  bool LogHasTwoPages() override { return false; }
  void LayoutLog() override {}
  int32_t GetLogPageCount() override { return 0; }
  void GetLogPageVoice(int32_t, char* out, size_t outSize) override {
    if (out && outSize) out[0] = 0;
  }
  bool GetLogPageCharacter(int32_t, uint8_t&) override { return false; }
  void DrawLogPage(int32_t, int32_t, int32_t, CDibSurface*, SurfaceRect*, int32_t, const uint8_t*,
                   const uint8_t*, int32_t, int32_t) override {}
};
