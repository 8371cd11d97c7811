// The program's script host: scenario files from the scenario archive set named by the
// application's settings, and every other service through g_theApp, g_mainWnd and the game clock.
#pragma once

#include "script/ScenarioArchiveHost.h"
#include "script/ScriptDisplayMainWnd.h"

class CMainWndScriptHost : public CScenarioArchiveHost {
 public:
  CMainWndScriptHost();

  // Opens "%s%s" of the scenario folder and archive name of g_theApp.
  bool PrepareScenarioArchive(std::string& archiveName) override;
  uint32_t GetGameTime() override;
  void ShowMessage(const char* text, uint32_t flags) override;
  void PostClose() override;
  std::string GetStartScenario() override;
  int32_t GetSetting(ScriptSetting setting) override;
  void SetSetting(ScriptSetting setting, int32_t value) override;
  void StopChannel(int channel, bool release) override;
  void ClearCursorOverride() override;
  void SlideMsgWnd(int direction) override;
  CScriptDisplay* GetDisplay() override { return &m_display; }

 private:
  CMainWndScriptDisplay m_display;
};
