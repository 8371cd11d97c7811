// What the text opcodes and the engine need of the message window, its message log and the
// choice popup (ops 16-46, 160, 166, 173-175, 214, 215, 218, 247-249).
//
// Seam: the script engine declares what it needs as this interface; CNoScriptText stands in
// while there is no message window (handlers never test for null); app/MainWndScriptHost binds
// it to the main window; tests/support/ScriptFakes.h records its calls.
#pragma once

#include <cstdint>
#include <string>

#include "graphics/SurfaceTypes.h"

class CScriptText {
 public:
  virtual ~CScriptText() = default;

  // A new scenario was loaded: the message being typed stops.
  virtual void StopMessageText() = 0;
  // Slides the message window away (2) or back (1), as the player's hide command does.
  virtual void SlideMsgWnd(int direction) = 0;

  // --- the choice popup (window numbers 5 and above): settings and pictures only, as its
  //     window is never opened ---
  virtual void PopupSetMovable(bool movable) = 0;
  virtual void PopupSetRequestedPos(int32_t x, int32_t y) = 0;
  virtual void PopupMoveTo(int32_t x, int32_t y) = 0;
  virtual void PopupSetSize(int32_t width, int32_t height) = 0;
  virtual void PopupSetScriptVisible(uint8_t visible) = 0;
  // False when the skin's picture cannot be had (its message has been shown).
  virtual bool PopupSetSkin(uint8_t framed, const std::string& name) = 0;
  virtual bool PopupLoadItemImage(const std::string& name, uint8_t cellSize) = 0;
  virtual void PopupSetItem(int32_t item, uint8_t iconRow, int32_t x, int32_t y) = 0;

  // --- the message window (window numbers 0-4; the handlers keep others away) ---
  virtual void MoveTo(int32_t window, int32_t x, int32_t y) = 0;
  // Absent names are null. False when the frame could not be made.
  virtual bool CreateFrame(int32_t window, const char* frameImage, const char* buttonImage,
                           const char* maskName, const char* indicatorImage, const char* autoImage,
                           const char* skipImage) = 0;
  // text: length bytes of the script (not terminated).
  virtual void SetStringRegister(int32_t window, int32_t reg, const char* text, int32_t length) = 0;
  // The machine's text speed setting (ms); the message window types at half of it.
  virtual int32_t GetTextSpeed() = 0;
  virtual void SetTextDelay(int32_t window, int32_t ms) = 0;
  virtual void SetFontHeight(int32_t window, int32_t height) = 0;
  virtual void SetFontStyle(int32_t window, int32_t bits) = 0;
  virtual void SetFontFlag(int32_t window, int32_t kind, int32_t value, int32_t recreate) = 0;
  // colour: 0x00BBGGRR.
  virtual void SetColour(int32_t window, int32_t kind, uint32_t colour) = 0;
  // Slides in or out over durationMs; OpenText and CloseText do the same at once.
  virtual void ShowWindow(int32_t window, int32_t durationMs) = 0;
  virtual void HideWindow(int32_t window, int32_t durationMs) = 0;
  virtual void OpenText(int32_t window) = 0;
  virtual void CloseText(int32_t window) = 0;
  // Starts typing length bytes of compiled text; the window ends the instruction when it has
  // typed them. False when there is no window to type into.
  virtual bool StartText(int32_t window, const uint8_t* stream, int32_t length) = 0;
  // As the player's hide (1) or show (0).
  virtual void UserSlide(int32_t hide) = 0;
  virtual void ClearLog() = 0;
  virtual void SetLogPitch(int32_t pitch, int32_t offset) = 0;
  virtual void SetFrameOrigin(int32_t window, int32_t x, int32_t y) = 0;
  virtual void SetLogRect(int32_t window, const SurfaceRect& rect) = 0;
  virtual void SetTextArea(int32_t window, int32_t left, int32_t top, int32_t right,
                           int32_t bottom) = 0;
  virtual void AddVoicePrefix(int32_t character, const char* prefix) = 0;
  virtual void SetDefaultCharacter(int32_t character) = 0;

  // --- the window's choices ---
  // Colours 0x00BBGGRR: text, shadow, background, then the same for the highlighted choice.
  virtual void SetChoiceColours(int32_t window, const uint32_t colours[6]) = 0;
  virtual void AddChoice(int32_t window, int32_t index, const char* text, int32_t x, int32_t y,
                         int32_t w, int32_t h) = 0;
  virtual void OpenChoices(int32_t window, int32_t count, int32_t flags) = 0;
  virtual void CloseChoices(int32_t window) = 0;
  // Mode 0 waits for the player's pick, which ends the instruction; false when there is no
  // window to pick in.
  virtual bool ChoiceInput(int32_t window, int32_t variable, int32_t mode) = 0;
  virtual void ClearChoices(int32_t window) = 0;
  virtual void ShuffleChoices(int32_t window) = 0;
  virtual void AddTextButton(int32_t window, const char* label, int32_t x, int32_t y, int32_t w,
                             int32_t h, uint32_t colour, uint32_t shadowColour) = 0;

  // --- multi-line text ---
  // A slot's compiled text (slots 1-31), typed once the header starts the slots.
  virtual void SetMultiLineSlot(int32_t window, const uint8_t* stream, int32_t length,
                                int32_t slot) = 0;
  // The header; the window ends the instruction when the header is done. False when there is
  // no window to type into.
  virtual bool StartMultiLine(int32_t window, const uint8_t* stream, int32_t length) = 0;
};

// Without a message window there is nothing to stop or slide.
class CNoScriptText : public CScriptText {
 public:
  void StopMessageText() override {}
  void SlideMsgWnd(int) override {}
  void MoveTo(int32_t, int32_t, int32_t) override {}
  bool CreateFrame(int32_t, const char*, const char*, const char*, const char*, const char*,
                   const char*) override {
    return false;
  }
  void SetStringRegister(int32_t, int32_t, const char*, int32_t) override {}
  int32_t GetTextSpeed() override { return 0; }
  void SetTextDelay(int32_t, int32_t) override {}
  void SetFontHeight(int32_t, int32_t) override {}
  void SetFontStyle(int32_t, int32_t) override {}
  void SetFontFlag(int32_t, int32_t, int32_t, int32_t) override {}
  void SetColour(int32_t, int32_t, uint32_t) override {}
  void ShowWindow(int32_t, int32_t) override {}
  void HideWindow(int32_t, int32_t) override {}
  void OpenText(int32_t) override {}
  void CloseText(int32_t) override {}
  bool StartText(int32_t, const uint8_t*, int32_t) override { return false; }
  void UserSlide(int32_t) override {}
  void ClearLog() override {}
  void SetLogPitch(int32_t, int32_t) override {}
  void SetFrameOrigin(int32_t, int32_t, int32_t) override {}
  void SetLogRect(int32_t, const SurfaceRect&) override {}
  void SetTextArea(int32_t, int32_t, int32_t, int32_t, int32_t) override {}
  void AddVoicePrefix(int32_t, const char*) override {}
  void SetDefaultCharacter(int32_t) override {}
  void PopupSetMovable(bool) override {}
  void PopupSetRequestedPos(int32_t, int32_t) override {}
  void PopupMoveTo(int32_t, int32_t) override {}
  void PopupSetSize(int32_t, int32_t) override {}
  void PopupSetScriptVisible(uint8_t) override {}
  bool PopupSetSkin(uint8_t, const std::string&) override { return false; }
  bool PopupLoadItemImage(const std::string&, uint8_t) override { return false; }
  void PopupSetItem(int32_t, uint8_t, int32_t, int32_t) override {}
  void SetChoiceColours(int32_t, const uint32_t[6]) override {}
  void AddChoice(int32_t, int32_t, const char*, int32_t, int32_t, int32_t, int32_t) override {}
  void OpenChoices(int32_t, int32_t, int32_t) override {}
  void CloseChoices(int32_t) override {}
  bool ChoiceInput(int32_t, int32_t, int32_t) override { return false; }
  void ClearChoices(int32_t) override {}
  void ShuffleChoices(int32_t) override {}
  void AddTextButton(int32_t, const char*, int32_t, int32_t, int32_t, int32_t, uint32_t,
                     uint32_t) override {}
  void SetMultiLineSlot(int32_t, const uint8_t*, int32_t, int32_t) override {}
  bool StartMultiLine(int32_t, const uint8_t*, int32_t) override { return false; }
};
