// What the load, save, backlog and options screens take from the running game besides the
// save slots: the save and load permissions, the picture named for the next save, the machine
// settings and the save file's options the options screen edits, the engine's variables and
// skip modes, the message log the backlog shows and the looping effect channels it pauses.
//
// Seam style: an abstract interface with a do-nothing object (None()) for an absent game, so
// the screens never test for null; app/ installs the adapter, tests install a recording fake.
#pragma once

#include <cstddef>
#include <cstdint>

// The machine settings of the options screen, as the application keeps them.
struct ScreenAppSettings {
  uint8_t fullScreen = 0;
  uint8_t textSpeed = 0;  // typing delay in units of 2 ms; 0 types at once
  uint32_t effectsEnabled = 0;
  uint32_t musicEnabled = 0;
  uint32_t voiceEnabled = 0;
  uint8_t effectLevel = 0;
  uint8_t musicLevel = 0;
  uint8_t voiceLevel = 0;
  uint8_t displayCaps = 0;  // bit 0: 800x600 at desktop depth; bit 1: desktop larger
  uint8_t voiceDataPresent = 0;
};

// The persistent options of the save file's header.
struct ScreenGameOptions {
  uint8_t autoAdvanceWait = 0;
  uint8_t effectSpeed = 0;
  uint8_t optionVar43 = 0;
  uint8_t skipMode = 0;
  uint8_t optionVar19 = 0;
  uint8_t quickWithoutConfirm = 0;
  uint8_t voiceFlags[255] = {};
};

class CScreenGame {
 public:
  virtual ~CScreenGame() = default;
  static CScreenGame& None();

  // --- saves ---
  virtual void SetSaveLoadAllowed(uint8_t saveAllowed, uint8_t loadAllowed) = 0;
  // The picture the next save names (empty: the shown picture is saved).
  virtual const char* GetImageName() = 0;

  // --- settings ---
  virtual ScreenAppSettings GetAppSettings() = 0;
  // Stores the text speed, the three switches and the three levels (not the mode or the caps).
  virtual void StoreAppSettings(const ScreenAppSettings& settings) = 0;
  virtual void SetFullScreen(uint8_t full) = 0;
  virtual ScreenGameOptions GetGameOptions() = 0;
  // The header in memory; the file gets it when the header is next written.
  virtual void StoreGameOptions(const ScreenGameOptions& options) = 0;
  // Whether the engine applies the text speed to the message window, and the window's delay.
  virtual bool GetTextDelayFlag() = 0;
  virtual void SetTextDelay(int32_t ms) = 0;

  // --- engine ---
  virtual void SetVariable(int32_t index, int32_t value) = 0;
  // Skip-all runs (the plain skip flag clear).
  virtual bool IsSkippingAll() = 0;
  virtual uint8_t GetModeBits() = 0;
  // A command of the main window, sent at once.
  virtual void SendCommand(uint32_t id) = 0;
  virtual bool IsShiftDown() = 0;

  // --- message log ---
  virtual void LayoutLog() = 0;
  virtual int32_t GetLogPageCount() = 0;
  virtual void GetLogPageVoice(int32_t page, char* out, size_t outSize) = 0;
  // The character index of the page's first entry; false outside the visible pages.
  virtual bool GetLogPageCharacter(int32_t page, uint8_t& character) = 0;

  // --- looping effect channels ---
  virtual bool GetLoopFlag(int32_t channel) = 0;
  virtual void SuspendLoopingChannel(int32_t channel) = 0;
  virtual void ResumeLoopingChannel(int32_t channel) = 0;
  // Stops the channel without releasing it.
  virtual void StopChannel(int32_t channel) = 0;
};
