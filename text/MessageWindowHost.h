// What the message window needs from outside the text subsystem: the game clock and input, the
// settings it reads, the script engine's skip state and instruction, the voice channel, the
// cursor, pictures and immediate repaints.
//
// Seam: this interface belongs to the text subsystem; the base class is the do-nothing object
// used while a service is absent (every answer is "absent", "off" or 0), app/ installs the one
// adapter that binds it to the main window, and tests use a recording fake.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "graphics/DibSurface.h"
#include "graphics/SurfaceTypes.h"

class CMessageWindowHost {
 public:
  virtual ~CMessageWindowHost() = default;

  // The one do-nothing host.
  static CMessageWindowHost& None();

  // --- clock and input ---
  virtual uint32_t GetGameTime() { return 0; }
  virtual bool IsCtrlDown() { return false; }
  virtual bool IsLeftButtonDown() { return false; }
  virtual bool IsRightButtonDown() { return false; }
  virtual SurfacePoint GetCursorPos() { return {0, 0}; }  // client coordinates
  // Set while a left-button message made from the Enter key is handled.
  virtual bool IsSyntheticClick() { return false; }
  virtual void SetMouseCapture(bool capture) { (void)capture; }

  // --- settings ---
  // The text layout of the current language and the fixed-pitch switch (the process's text
  // settings unless overridden).
  virtual int32_t GetLanguage();
  virtual int32_t GetFixedPitch();
  virtual int32_t GetTextSpeed() { return 0; }
  virtual bool IsBacklogRecording() { return true; }
  virtual bool IsCaptureSaveText() { return false; }
  virtual int32_t GetVoiceMode() { return 0; }
  virtual int32_t GetFrameVariant() { return 0; }
  virtual int32_t GetEffectSpeed() { return 0; }
  // The per-character voice switches of the save-file header (bit 1: the voice is on).
  virtual uint8_t GetVoiceFlags(int32_t character) {
    (void)character;
    return 0;
  }
  // Face name (Shift-JIS) and character set of the current language's font (the process's text
  // settings unless overridden); false when the language has none.
  virtual bool GetFontFace(std::string& face, uint32_t& charset);

  // --- script engine ---
  virtual bool IsSkipping(bool plain) {
    (void)plain;
    return false;
  }
  virtual bool IsSkippingReadText(bool plain) {
    (void)plain;
    return false;
  }
  virtual uint8_t GetModeBits() { return 0; }
  virtual void SetModeBits(uint8_t bits) { (void)bits; }
  virtual bool IsAutoMode() { return false; }
  virtual int32_t GetEngineState() { return 0; }
  // The current message in the current read-message set: whether the sets exist, and its bit.
  virtual bool HasReadSets() { return false; }
  virtual bool TestMessageRead() { return false; }
  virtual void SetMessageRead() {}
  virtual void EndInstruction() {}
  virtual void SetRunEnabled(uint8_t on) { (void)on; }
  virtual int32_t GetVariable(int32_t index) {
    (void)index;
    return 0;
  }
  virtual void SetVariable(int32_t index, int32_t value) { (void)index, (void)value; }
  // The script's random numbers (0 ... 0x7FFFFFFF), as the runtime's rand gives them.
  virtual uint32_t Random() { return 0; }
  // A value operand of the script (random and variable bits applied).
  virtual int32_t EvaluateValue(uint32_t word) {
    (void)word;
    return 0;
  }
  virtual void PlayVoice(const char* name) { (void)name; }
  virtual void SetSaveTitle(const char* text) { (void)text; }
  virtual void SetSaveSubtitle(const char* text) { (void)text; }

  // --- sound ---
  virtual bool HasSoundManager() { return false; }
  virtual bool IsVoicePlaying() { return false; }
  virtual bool IsWaitSoundPlaying() { return false; }
  virtual void StopVoiceChannel() {}

  // --- cursor, screens and the main window ---
  virtual void SetCursorOverride(int32_t kind) { (void)kind; }
  virtual void ClearCursorOverride() {}
  virtual void RestoreCursor() {}
  virtual bool IsAnyScreenOpen() { return false; }
  virtual void OnAdvanceClick() {}
  // The display's text style for VRAM text, restored after a log page is drawn.
  virtual void SetDisplayTextStyle(int32_t bold, int32_t italic) {
    (void)bold;
    (void)italic;
  }

  // --- pictures and painting ---
  // A picture of the image archive; unless quiet, a missing one is reported to the player.
  virtual std::unique_ptr<CDibSurface> LoadSurface(const char* name, bool quiet) {
    (void)name;
    (void)quiet;
    return nullptr;
  }
  // Repaints the screen rectangle at once (no erase) and updates the window.
  virtual void RepaintNow(const SurfaceRect& rect) { (void)rect; }
};
