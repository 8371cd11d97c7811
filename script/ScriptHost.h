// The script engine's needs outside itself: reading a scenario file, the game clock, message
// boxes, the settings that the option and status opcodes read and write, and one service object
// per opcode family.
//
// Seam: the script engine declares what it needs as this interface; CNoScriptHost stands in when
// the engine runs without one (every service absent); app/MainWndScriptHost binds it to the main
// window; tools/lib/QsxMemoryHost keeps scenarios in memory and records what the engine asked
// for, and tests/support/ScriptFakes.h adds a recording object for each family.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "script/ScriptAviMovie.h"
#include "script/ScriptClickWait.h"
#include "script/ScriptDisplay.h"
#include "script/ScriptMovie.h"
#include "script/ScriptSaves.h"
#include "script/ScriptSound.h"
#include "script/ScriptSystem.h"
#include "script/ScriptText.h"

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
  virtual ~CScriptHost() = default;

  // Opens the scenario archive set when the engine is created. False when it has no part; the
  // engine then stops and names `archiveName` in its message.
  virtual bool PrepareScenarioArchive(std::string& archiveName) = 0;
  // Reads the whole scenario file `name` (with its extension) from the scenario archive set.
  // False when the file is missing or unreadable.
  virtual bool ReadScenarioFile(const std::string& name, std::vector<uint8_t>& bytes) = 0;
  virtual uint32_t GetGameTime() = 0;
  // `text` is Shift-JIS.
  virtual void ShowMessage(const char* text, uint32_t flags) = 0;
  // Asks the main window to close (op 0).
  virtual void PostClose() = 0;
  virtual std::string GetStartScenario() = 0;
  virtual int32_t GetSetting(ScriptSetting setting) = 0;
  virtual void SetSetting(ScriptSetting setting, int32_t value) = 0;

  // The services of the opcode families, each its do-nothing object while the service is
  // absent. The references stay valid as long as the host.
  virtual CScriptDisplay& GetDisplay() = 0;
  virtual CScriptMovie& GetMovie() = 0;
  virtual CScriptAviMovie& GetAviMovie() = 0;
  virtual CScriptText& GetText() = 0;
  virtual CScriptSound& GetSound() = 0;
  virtual CScriptClickWait& GetClickWait() = 0;
  virtual CScriptSystem& GetSystem() = 0;
  virtual CScriptSaves& GetSaves() = 0;
};

// The host of an engine without outside services: the scenario archive opens but holds no file,
// the clock stands at 0, messages and settings go nowhere, every family is its do-nothing object.
class CNoScriptHost : public CScriptHost {
 public:
  bool PrepareScenarioArchive(std::string&) override { return true; }
  bool ReadScenarioFile(const std::string&, std::vector<uint8_t>&) override { return false; }
  uint32_t GetGameTime() override { return 0; }
  void ShowMessage(const char*, uint32_t) override {}
  void PostClose() override {}
  std::string GetStartScenario() override { return "START"; }
  int32_t GetSetting(ScriptSetting) override { return 0; }
  void SetSetting(ScriptSetting, int32_t) override {}
  CScriptDisplay& GetDisplay() override { return m_display; }
  CScriptMovie& GetMovie() override { return m_movie; }
  CScriptAviMovie& GetAviMovie() override { return m_aviMovie; }
  CScriptText& GetText() override { return m_text; }
  CScriptSound& GetSound() override { return m_sound; }
  CScriptClickWait& GetClickWait() override { return m_clickWait; }
  CScriptSystem& GetSystem() override { return m_system; }
  CScriptSaves& GetSaves() override { return m_saves; }

 private:
  CNoScriptDisplay m_display;
  CNoScriptMovie m_movie;
  CNoScriptAviMovie m_aviMovie;
  CNoScriptText m_text;
  CNoScriptSound m_sound;
  CNoScriptClickWait m_clickWait;
  CNoScriptSystem m_system;
  CNoScriptSaves m_saves;
};
