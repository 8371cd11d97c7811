// The adapters that bind the graphics subsystem to the running game: the display's window and
// game (the main window's canvas, repaints and message boxes, its archives, the script and the
// save file), the image archive's message boxes, the text settings of the application, and the
// skip requests of the input state.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "graphics/DisplayGame.h"
#include "graphics/DisplayWindow.h"
#include "graphics/ImageArchive.h"
#include "graphics/TextSettings.h"
#include "graphics/TransitionClock.h"

class CMainWnd;

class CMainWndDisplayHost : public CDisplayWindow, public CDisplayGame, public CArchiveMessageBoxes {
 public:
  explicit CMainWndDisplayHost(CMainWnd* window) : m_window(window) {}

  // --- the window ---
  void RepaintNow(const SurfaceRect& rect) override;
  uint8_t* GetCanvasPixels() override;
  int32_t GetCanvasPitch() override;
  void PresentCanvas(const SurfaceRect& rect) override;
  bool IsClosing() override;
  void ShowWarning(const char* textSjis) override;

  // --- the game ---
  // Pictures of the main window's image archive (none without it).
  std::unique_ptr<CDibSurface> LoadSurface(const char* name, bool quiet) override;
  const char* GetShownImageName() override;
  bool LoadDataFile(const char* name, std::vector<uint8_t>& out) override;
  int32_t GetScriptVariable(int32_t index) override;
  bool IsScriptSkipping() override;
  void EndInstruction() override;
  uint32_t GetGameTime() override;
  CSaveFile* GetSaveFile() override;

  // --- message boxes of the image archive, through the main window so it knows one is open ---
  void ShowMessageBox(const char* textSjis, const char* captionSjis, uint32_t flags) override;

 private:
  CMainWnd* m_window;
};

// The application's text settings: g_language, the font of the current language, and the
// fixed-pitch flag of SetFixedPitchFlag.
class CAppTextSettings : public CTextSettings {
 public:
  int32_t GetLanguage() override;
  void GetFontFace(std::string& face, uint32_t& charset) override;
  int32_t GetFixedPitch() override;
  int32_t SetFixedPitch(int32_t flag) override;
};

// The skip requests of the application's input state g_input (none without one).
class CInputSkipRequests : public CSkipRequestSource {
 public:
  bool IsSkipRequested() override;
};
