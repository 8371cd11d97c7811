// The program's script host: scenario files from the scenario archive set named by the
// application's settings, and every other service through g_theApp, g_mainWnd and the game clock.
#pragma once

#include "script/ScenarioArchiveHost.h"

class CMainWndScriptHost : public CScenarioArchiveHost {
 public:
  // Takes the folder and archive name from g_theApp.
  CMainWndScriptHost();

  uint32_t GetGameTime() override;
  void ShowMessage(const char* text, uint32_t flags) override;
  void PostClose() override;
  std::string GetStartScenario() override;
  int32_t GetSetting(ScriptSetting setting) override;
  void SetSetting(ScriptSetting setting, int32_t value) override;
  void ClearCursorOverride() override;
  void SlideMsgWnd(int direction) override;
};

// The one host of the program's engine, created with it by the main window.
CMainWndScriptHost* GetMainWndScriptHost();
