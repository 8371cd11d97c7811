// The display's host in the program: the main window's canvas and immediate repaints, the
// picture name it keeps, the script's variables and the language's font.
#pragma once

#include "graphics/DisplayHost.h"

class CMainWnd;

class CMainWndDisplayHost : public CDisplayHost {
 public:
  explicit CMainWndDisplayHost(CMainWnd* window) : m_window(window) {}

  void RepaintNow(const SurfaceRect& rect) override;
  uint8_t* GetCanvasPixels() override;
  int32_t GetCanvasPitch() override;
  void PresentCanvas(const SurfaceRect& rect) override;
  // Pictures of the main window's image archive (none without it).
  std::unique_ptr<CDibSurface> LoadSurface(const char* name, bool quiet) override;
  const char* GetShownImageName() override;
  int32_t GetScriptVariable(int32_t index) override;
  void GetFontFace(std::string& face, uint32_t& charset) override;

 private:
  CMainWnd* m_window;
};
