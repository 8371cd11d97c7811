// The main window's AVI movie as op 243 sees it: its player opened on a path of the data folder
// and played over the window. The window's own side of a playing movie (pictures, end, clicks,
// activation) is in MainWndAviMovie.cpp as members of CMainWnd.
#pragma once

#include <string>

#include "script/ScriptAviMovie.h"

class CMainWnd;

class CMainWndScriptAviMovie final : public CScriptAviMovie {
 public:
  explicit CMainWndScriptAviMovie(CMainWnd& window) : m_window(window) {}
  bool HasPlayer() override;
  std::string GetDataFolder() override;
  void SetVideoRect(int32_t x, int32_t y, int32_t w, int32_t h) override;
  bool Open(const std::string& pathSjis) override;
  void SetVolumeLevel(uint8_t level) override;
  bool Play() override;

 private:
  CMainWnd& m_window;
};
