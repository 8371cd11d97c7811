// The program's script host: scenario files from the scenario archive set named by the
// application's settings, the game clock, the main window's messages and settings, and each
// opcode family's service bound to the main window. A family whose services the main window does
// not have yet is served by its do-nothing object.
#pragma once

#include <memory>

#include "script/ScenarioArchive.h"
#include "script/ScriptHost.h"

class CMainWnd;

// Text: the player's hide command.
class CMainWndScriptText final : public CScriptText {
 public:
  explicit CMainWndScriptText(CMainWnd& window) : m_window(window) {}
  void StopMessageText() override;
  void SlideMsgWnd(int direction) override;

 private:
  CMainWnd& m_window;
};

// Sound: the sound manager of the main window's audio system, while it has one.
class CMainWndScriptSound final : public CScriptSound {
 public:
  explicit CMainWndScriptSound(CMainWnd& window) : m_window(window) {}
  void StopChannel(int channel, bool release) override;

 private:
  CMainWnd& m_window;
};

// Choice areas and system: the main window's screens and cursor set.
class CMainWndScriptSystem final : public CScriptSystem {
 public:
  explicit CMainWndScriptSystem(CMainWnd& window) : m_window(window) {}
  bool IsAnyScreenOpen() override;
  void NotifyScreensGameLoaded() override;
  void ClearCursorOverride() override;

 private:
  CMainWnd& m_window;
};

class CMainWndScriptHost final : public CScriptHost {
 public:
  // The window outlives the host: it deletes its script engine before the services the host
  // reaches.
  explicit CMainWndScriptHost(CMainWnd& window);
  ~CMainWndScriptHost() override;

  // Opens "%s%s" of the scenario folder and archive name of the application.
  bool PrepareScenarioArchive(std::string& archiveName) override;
  bool ReadScenarioFile(const std::string& name, std::vector<uint8_t>& bytes) override;
  uint32_t GetGameTime() override;
  void ShowMessage(const char* text, uint32_t flags) override;
  void PostClose() override;
  std::string GetStartScenario() override;
  int32_t GetSetting(ScriptSetting setting) override;
  void SetSetting(ScriptSetting setting, int32_t value) override;

  CScriptDisplay& GetDisplay() override { return *m_display; }
  CScriptMovie& GetMovie() override { return m_movie; }
  CScriptText& GetText() override { return m_text; }
  CScriptSound& GetSound() override { return m_sound; }
  CScriptClickWait& GetClickWait() override { return m_clickWait; }
  CScriptSystem& GetSystem() override { return m_system; }
  CScriptSaves& GetSaves() override { return m_saves; }

 private:
  CMainWnd& m_window;
  CScenarioArchive m_archive;
  std::unique_ptr<CScriptDisplay> m_display;  // the do-nothing display while there is none
  CNoScriptMovie m_movie;                     // [frame-movie player: its service]
  CMainWndScriptText m_text;
  CMainWndScriptSound m_sound;
  CNoScriptClickWait m_clickWait;  // [click waits: the input state and wait cursors]
  CMainWndScriptSystem m_system;
  CNoScriptSaves m_saves;  // [saved games: the save file's system area]
};
