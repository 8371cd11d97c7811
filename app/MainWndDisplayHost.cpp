/*
 * Answers the graphics code's requests for a window, game data, text settings and skip state from
 * the running game. Calls on the display host go through the main window to its canvas, archives
 * or script engine, or straight to the global clock and save file. The adapters hold no game state
 * of their own, so each answer is read at the time of the call. Where the image archive, data
 * archive, script engine or input state is absent, the caller gets null, false or 0 instead.
 */
#include "app/MainWndDisplayHost.h"

#include <cstring>

#include "app/GameApp.h"
#include "app/GameClock.h"
#include "app/InputState.h"
#include "app/MainWnd.h"
#include "files/ArchiveSet.h"
#include "files/SaveFile.h"
#include "graphics/ImageArchive.h"
#include "platform/PlatformBackend.h"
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

bool CMainWndDisplayHost::IsClosing() { return m_window->m_closing != 0; }

void CMainWndDisplayHost::ShowWarning(const char* textSjis) {
  m_window->ShowMessage(textSjis, kMbIconExclamation);
}

// The caller owns the returned surface. Null without an archive, so the result must be tested
// before use.
std::unique_ptr<CDibSurface> CMainWndDisplayHost::LoadSurface(const char* name, bool quiet) {
  CImageArchive* archive = m_window->m_imageArchive;
  return archive ? archive->LoadSurface(name, quiet) : nullptr;
}

const char* CMainWndDisplayHost::GetShownImageName() { return m_window->m_imageName; }

// True means the file was loaded, even one of size 0, which leaves out empty. On failure out keeps
// its earlier contents, so callers must go by the result and not by the size of out.
bool CMainWndDisplayHost::LoadDataFile(const char* name, std::vector<uint8_t>& out) {
  CArchiveSet* archive = m_window->m_dataArchive;
  if (!archive || !name) return false;
  uint32_t size = 0;
  const uint8_t* data = archive->LoadWhole(name, size);
  // The bytes are copied before FreeLoaded lets go of the archive's loaded data; after that call
  // data is only compared with null and must not be read.
  if (data) out.assign(data, data + size);
  archive->FreeLoaded();
  return data != nullptr;
}

int32_t CMainWndDisplayHost::GetScriptVariable(int32_t index) {
  CScriptEngine* engine = m_window->m_scriptEngine;
  CScriptVars* vars = engine ? engine->GetVars() : nullptr;
  return vars ? vars->Get(index) : 0;
}

bool CMainWndDisplayHost::IsScriptSkipping() {
  CScriptEngine* engine = m_window->m_scriptEngine;
  // Skip-all, or read-text skip over a message already read.
  return engine && engine->IsSkippingEffects();
}

void CMainWndDisplayHost::EndInstruction() { m_window->EndScriptInstruction(); }

// This is the game clock's stored time, so calls made between two updates of m_now get the same
// value.
uint32_t CMainWndDisplayHost::GetGameTime() { return g_gameClock.m_now; }

CSaveFile* CMainWndDisplayHost::GetSaveFile() { return &g_saveFile; }

void CMainWndDisplayHost::ShowMessageBox(const char* textSjis, const char* captionSjis,
                                         uint32_t flags) {
  m_window->ShowMessageBox(textSjis, captionSjis, flags);
}

int32_t CAppTextSettings::GetLanguage() { return g_language; }

// Face and charset are set together from one source, the current font or the default settings, so
// they cannot be mixed.
void CAppTextSettings::GetFontFace(std::string& face, uint32_t& charset) {
  const FontDesc* desc = g_theApp.GetCurrentFontDesc();
  if (!desc) {
    CDefaultTextSettings().GetFontFace(face, charset);
    return;
  }
  // The length is bounded by the array, so a name that fills desc->face to its last byte, with no
  // ending zero, is still read only to the array's end.
  face.assign(desc->face, strnlen(desc->face, sizeof desc->face));
  charset = desc->charset;
}

int32_t CAppTextSettings::GetFixedPitch() { return g_fixedPitchFlag; }

int32_t CAppTextSettings::SetFixedPitch(int32_t flag) { return SetFixedPitchFlag(flag); }

bool CInputSkipRequests::IsSkipRequested() { return g_input && g_input->IsSkipRequested(); }
