// The AVI movie in the main window: op 243's service, the movie's pictures laid over the canvas
// (in place of a child window; only this, the game thread, presents them), and what ends or
// holds a movie: its end, a click, a return to the title, deactivation, closing.
#include "app/MainWndAviMovie.h"

#include "app/CursorSet.h"
#include "app/GameApp.h"
#include "app/MainWnd.h"
#include "platform/PlatformBackend.h"
#include "platform/ShiftJis.h"
#include "script/ScriptEngine.h"
#include "sound/DShowPlayer.h"

bool CMainWndScriptAviMovie::HasPlayer() { return m_window.m_dshowPlayer != nullptr; }

std::string CMainWndScriptAviMovie::GetDataFolder() { return g_theApp.m_dataFolder; }

void CMainWndScriptAviMovie::SetVideoRect(int32_t x, int32_t y, int32_t w, int32_t h) {
  if (m_window.m_dshowPlayer) m_window.m_dshowPlayer->SetVideoRect(x, y, w, h);
}

bool CMainWndScriptAviMovie::Open(const std::string& pathSjis) {
  return m_window.m_dshowPlayer && m_window.m_dshowPlayer->Open(pathSjis);
}

void CMainWndScriptAviMovie::SetVolumeLevel(uint8_t level) {
  if (m_window.m_dshowPlayer) m_window.m_dshowPlayer->SetVolumeLevel(level);
}

bool CMainWndScriptAviMovie::Play() {
  CDShowPlayer* player = m_window.m_dshowPlayer;
  if (!player) return false;
  CPlatformBackend* p = GetPlatform();
  if (p) p->SetWindowTopMost(false);
  if (!player->Play()) return false;
  // The window comes to the front with the first picture over it.
  if (p) p->RaiseWindow();
  m_window.ShowAviFrame();
  if (m_window.m_cursorSet) m_window.m_cursorSet->SetTemporaryKind(-2);
  return true;
}

bool CMainWnd::IsAviMovieRunning() const { return m_dshowPlayer && m_dshowPlayer->IsRunning(); }

void CMainWnd::ShowAviFrame() {
  if (!m_dshowPlayer || !m_dshowPlayer->TakeDueFrame(m_aviPixels)) return;
  int32_t x, y, w, h;
  m_dshowPlayer->GetFrameRect(&x, &y, &w, &h);
  PlatformRect rect = RectFromSize(x, y, w, h);
  SetOverlay(rect, m_aviPixels);
  PresentCanvas(&rect);
}

void CMainWnd::StopAviMovie() {
  if (!m_dshowPlayer) return;
  SetLeaveFullScreenOnDeactivate(0);
  m_dshowPlayer->Stop();
  if (HasOverlay()) {
    // The game's picture shows again where the movie was.
    PlatformRect rect = GetOverlayRect();
    ClearOverlay();
    RepaintNow(&rect, false);
  }
}

void CMainWnd::EndAviMovie(bool endInstruction) {
  StopAviMovie();
  if (m_cursorSet) m_cursorSet->ClearOverride();
  if (endInstruction && m_scriptEngine) m_scriptEngine->EndInstruction();
  // Focus and activation come back to this window, top-most again in full screen.
  if (CPlatformBackend* p = GetPlatform()) {
    p->RaiseWindow();
    if (g_theApp.m_fullScreen) p->SetWindowTopMost(true);
  }
}

void CMainWnd::OnAviMovieEvent() {
  if (!m_dshowPlayer || !IsVisibleAndNotMinimized() || !m_dshowPlayer->IsRunning()) return;
  uint8_t result = m_dshowPlayer->ProcessEvents();
  // A changed clock is looked at once more; nothing here waits for it.
  if (result == 1) result = m_dshowPlayer->ProcessEvents();
  if (result != 2) return;
  bool failed = m_dshowPlayer->HasFailed();
  std::string path = m_dshowPlayer->GetPath();
  EndAviMovie(m_scriptEngine && m_scriptEngine->GetState() == 243);
  if (failed) {
    // A movie that broke off while playing says so; the script goes on.
    std::string text = FillShiftJisTemplate(SjisText("%s の再生に失敗しました。"), path);
    ShowMessage(text.c_str(), 0);
  }
}
