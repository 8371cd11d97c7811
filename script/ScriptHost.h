// The script engine's few needs outside itself: reading a scenario file, the game clock, message
// boxes and the settings and services of the main window. The base class answers "absent" for
// everything, so the engine runs headless; the program and the tests supply their own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CFlagBits;
class CReadFlagSets;
class CScriptDisplay;

// Message-box flag for the stop icon; 0 shows the box without an icon.
constexpr uint32_t kScriptMessageStopIcon = 0x10;

// Settings that the option and status opcodes read and write. Most belong to the application
// object, the main window, the save-file header or the display; the host maps each to its owner.
enum class ScriptSetting : int {
  OptionSwitch1 = 0,  // the twelve option switches, OptionSwitch1 + 0 … + 11
  OptionSwitch12 = 11,
  VoiceEnabled,
  VoiceMode,
  EffectsEnabled,
  FullScreen,
  Language,
  MenuLoadSaveAllowed,
  BacklogRecording,
  RightClickHidesText,
  CaptureSaveText,
  FrameVariant,
  BacklogAllowed,
  VoiceArchiveExists,
  HasSound,           // the audio system and its sound manager exist
  EffectSpeed,        // save-file header
  OptionVar19,        // save-file header
  OptionVar43,        // save-file header
  MsgWndVisibility,   // 0 not shown, 1 shown, 2 hidden by the player
  MsgWndCharUnits,
  BoxClicked,
  BoxActive,
  FrameMovieRunning,
  CtrlDown,
  ShiftDown,
  Count
};

inline ScriptSetting OptionSwitch(int index) {
  return static_cast<ScriptSetting>(static_cast<int>(ScriptSetting::OptionSwitch1) + index);
}

class CScriptHost {
 public:
  virtual ~CScriptHost();

  // Opens the scenario archive set when the engine is created. False when it has no part; the
  // engine then stops and names `archiveName` in its message.
  virtual bool PrepareScenarioArchive(std::string& archiveName);
  // Reads the whole scenario file `name` (with its extension) from the scenario archive set.
  // False when the file is missing or unreadable.
  virtual bool ReadScenarioFile(const std::string& name, std::vector<uint8_t>& bytes);
  virtual uint32_t GetGameTime();
  // `text` is Shift-JIS.
  virtual void ShowMessage(const char* text, uint32_t flags);
  virtual bool IsAnyScreenOpen();
  virtual void PostClose();
  virtual void NotifyScreensGameLoaded();
  virtual void StopMessageText();
  virtual std::string GetStartScenario();
  virtual int32_t GetSetting(ScriptSetting setting);
  virtual void SetSetting(ScriptSetting setting, int32_t value);
  virtual void StopChannel(int channel, bool release);
  virtual void ClearCursorOverride();
  virtual void SlideMsgWnd(int direction);
  // Fills the sets from the save file; false when there is nothing to read.
  virtual bool LoadReadFlags(CReadFlagSets& sets);
  // Fills the message flags from the save file; false when there is nothing to read.
  virtual bool LoadMessageFlags(CFlagBits& flags);
  // What the display opcodes draw with; null while there is no display.
  virtual CScriptDisplay* GetDisplay();
};
