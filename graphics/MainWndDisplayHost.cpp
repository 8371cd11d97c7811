/*
 * Passes the display's requests on to the main window and the objects it holds. The image archive
 * and the script engine are looked up through the window on each call rather than kept here, so
 * either may be missing at one call and present at the next. A missing one gives a null surface or
 * a 0 variable. The window pointer itself is used unchecked and has to stay valid as long as this
 * host is called.
 */
#include "graphics/MainWndDisplayHost.h"

#include <cstring>

#include "app/GameApp.h"
#include "app/MainWnd.h"
#include "graphics/ImageArchive.h"
#include "script/ScriptEngine.h"
#include "script/ScriptVars.h"

void CMainWndDisplayHost::RepaintNow(const SurfaceRect& rect) {
  PlatformRect r{rect.left, rect.top, rect.right, rect.bottom};
  m_window->RepaintNow(&r, false);
}

uint8_t* CMainWndDisplayHost::GetCanvasPixels() { return m_window->GetCanvasPixels(); }

int32_t CMainWndDisplayHost::GetCanvasPitch() { return m_window->GetCanvasPitch(); }

void CMainWndDisplayHost::PresentCanvas(const SurfaceRect& rect) {
  PlatformRect r{rect.left, rect.top, rect.right, rect.bottom};
  m_window->PresentCanvas(&r);
}

std::unique_ptr<CDibSurface> CMainWndDisplayHost::LoadSurface(const char* name, bool quiet) {
  CImageArchive* archive = m_window->m_imageArchive;
  return archive ? archive->LoadSurface(name, quiet) : nullptr;
}

const char* CMainWndDisplayHost::GetShownImageName() { return m_window->m_imageName; }

int32_t CMainWndDisplayHost::GetScriptVariable(int32_t index) {
  CScriptEngine* engine = m_window->m_scriptEngine;
  CScriptVars* vars = engine ? engine->GetVars() : nullptr;
  return vars ? vars->Get(index) : 0;
}

void CMainWndDisplayHost::GetFontFace(std::string& face, uint32_t& charset) {
  const FontDesc* desc = g_theApp.GetCurrentFontDesc();
  if (!desc) {
    CDisplayHost::GetFontFace(face, charset);
    return;
  }
  // The length is bounded by the array's size, so a name that fills desc->face with no terminating
  // zero is still read only to the array's end.
  face.assign(desc->face, strnlen(desc->face, sizeof desc->face));
  charset = desc->charset;
}
