// Full screen and window mode, activation and deactivation, size and move of the main window.
#include "app/GameApp.h"
#include "app/GameClock.h"
#include "app/MainWnd.h"
#include "platform/PlatformBackend.h"
#include "platform/VirtualKeys.h"
#include "script/ScriptEngine.h"
#include "sound/AudioSystem.h"
#include "sound/CdAudio.h"
#include "sound/DShowPlayer.h"
#include "sound/Mixer.h"
#include "text/SelectWnd.h"

int32_t CMainWnd::SetDisplayMode(uint8_t full, uint8_t force) {
  CPlatformBackend* p = GetPlatform();
  full = full ? 1 : 0;
  if ((full == m_currentDisplayMode && force != 1) || !m_created || !HasWindow() || !p) return 0;
  int32_t result;
  if (full) {
    // Only the 800x600 mode found at start is ever entered; without one there is no switch.
    const DisplayModeInfo& m = g_theApp.m_displayMode;
    if (m.width != 800 || m.height != 600) return -1;
    result = p->SetFullScreen(true);
  } else {
    result = p->SetFullScreen(false);
  }
  // A failed change leaves everything, the recorded mode included, as it was.
  if (result != 0) return result;
  ShowTaskbar(full ? 0 : 1, 1);
  m_currentDisplayMode = full;
  return 0;
}

void CMainWnd::ShowTaskbar(uint8_t, uint8_t withBars) {
  // Full screen covers the desktop's panels by itself here; nothing to hide or show.
  if (withBars) ShowBaseBars(0);
}

void CMainWnd::ShowBaseBars(uint8_t) {
  m_baseBarCount = 0;
  m_baseBarList = nullptr;
}

void CMainWnd::PlaceWindow(bool fullScreen) {
  CPlatformBackend* p = GetPlatform();
  if (!p || !HasWindow()) return;
  if (fullScreen) {
    p->SetWindowBordered(false);
    p->SetWindowTopMost(true);
    p->SetWindowPosition(0, 0);
  } else {
    p->SetWindowBordered(true);
    p->SetWindowTopMost(false);
    p->SetWindowPosition(g_theApp.m_windowPos.x, g_theApp.m_windowPos.y);
  }
}

void CMainWnd::SetFullScreen(int32_t full, uint32_t force) {
  CPlatformBackend* p = GetPlatform();
  m_menuAllowed = 0;
  if (full) {
    g_theApp.m_fullScreen = 1;
    SetDisplayMode(1, static_cast<uint8_t>(force));
    PlaceWindow(true);
    ShowTaskbar(0, 1);
  } else {
    g_theApp.m_fullScreen = 0;
    SetDisplayMode(0, static_cast<uint8_t>(force));
    // The desktop mode once more, whatever the recorded mode says.
    if (p && p->IsFullScreen()) p->SetFullScreen(false);
    ShowTaskbar(1, 1);
    PlaceWindow(false);
  }
  // The clip rectangle is kept in client coordinates, so it only needs applying again.
  if (m_clipRect && p) p->ClipCursor(m_clipRect);
  RepaintNow(nullptr, true);
}

void CMainWnd::OnActivateApp(uint8_t active) {
  // Only sounds made to keep playing in the background stay audible while inactive.
  if (CSoundManager* sound = GetSoundManager())
    if (sound->GetDevice()) sound->GetDevice()->SetAppActive(active != 0);
  if (active) {
    m_appActive = 1;
    m_resumePending = 1;
    g_gameClock.SetPaused(0);
  } else {
    m_appActive = 0;
    m_resumePending = 0;
    OnAppActivation(0);
    PauseOrResume(0);
    g_gameClock.SetPaused(1);
  }
}

void CMainWnd::OnActivate(uint8_t active, uint8_t minimized) {
  if (!active) {
    m_windowActivated = 0;
    return;
  }
  m_windowActivated = 1;
  if (m_resumePending && !minimized) {
    OnAppActivation(1);
    PauseOrResume(1);
    m_resumePending = 0;
    m_windowActivated = 0;
  }
}

void CMainWnd::OnAppActivation(uint8_t active) {
  CPlatformBackend* p = GetPlatform();
  if (!active) {
    if (g_theApp.m_fullScreen && m_leaveFullScreenOnDeactivate) {
      if (!m_messageBoxOpen) {
        SetDisplayMode(0, 0);
        if (p && p->IsWindowVisible()) p->ShowNativeWindow(ShowKind::Minimize);
      }
      if (!IsForegroundWindow()) ShowTaskbar(1, 1);
    }
    m_leaveFullScreenOnDeactivate = 1;
    return;
  }
  if (g_theApp.m_fullScreen) {
    ShowTaskbar(0, 1);
    SetDisplayMode(1, 0);
  }
}

void CMainWnd::PauseOrResume(uint8_t active) {
  CPlatformBackend* p = GetPlatform();
  if (active) {
    m_resumeDelay = 1;
    if (m_scriptEngine && p) {
      // Keys let go while the game was in the background end their skips.
      if (!p->IsKeyDown(VK_CONTROL)) m_scriptEngine->SetForcedSkip(0);
      if (!p->IsKeyDown(VK_SHIFT)) m_scriptEngine->SetShiftSkip(0);
    }
    if (!m_mediaResumed) {
      m_mediaResumed = 1;
      if (m_mixer) m_mixer->SetLevel(2, g_theApp.m_musicLevel);
      if (CSoundManager* sound = GetSoundManager()) sound->ReapplyVolumes();
      if (m_cdAudio) m_cdAudio->SetPaused(0);
      if (m_dshowPlayer) m_dshowPlayer->Resume();
      if (m_clipRect && p) p->ClipCursor(m_clipRect);
    }
    return;
  }
  m_mediaResumed = 0;
  if (m_cdAudio) m_cdAudio->SetPaused(1);
  if (m_mixer) m_mixer->WriteSavedValue(2, 1);
  if (m_dshowPlayer) m_dshowPlayer->Pause();
  // The choice popup lets go of its hover (it has no window here, so nothing shows it).
  if (m_selectWnd) m_selectWnd->ClearHover();
  if (p) p->ClipCursor(nullptr);
}

void CMainWnd::OnSize(SizeType type, int32_t cx, int32_t cy) {
  CPlatformBackend* p = GetPlatform();
  // The test below needs the previous size message, so read it before recording this one.
  uint8_t previousMinimizedToZero = m_minimizedToZero;
  uint8_t sizedBefore = m_sizedOnce;
  m_minimizedToZero = (type == SizeType::Minimized && cx == 0 && cy == 0) ? 1 : 0;
  m_sizedOnce = 1;
  if (m_resumePending && m_windowActivated) OnAppActivation(1);
  if (type == SizeType::Minimized) return;
  bool restoredFromZero = m_appActive && m_currentDisplayMode != 1 && sizedBefore && previousMinimizedToZero;
  if (!m_appActive || restoredFromZero) {
    if (g_theApp.m_fullScreen) SetDisplayMode(1, 0);
    m_mediaResumed = 1;
    if (m_mixer) {
      m_mixer->SetLevel(1, g_theApp.m_musicLevel);
      m_mixer->SetLevel(2, g_theApp.m_musicLevel);
    }
    if (m_cdAudio) m_cdAudio->SetPaused(0);
    if (m_dshowPlayer && m_dshowPlayer->GetState() == kMoviePaused) m_dshowPlayer->Play();
    m_appActive = 1;
    if (m_clipRect && p) p->ClipCursor(m_clipRect);
  }
  PlaceWindow(g_theApp.m_fullScreen != 0);
}

void CMainWnd::OnMove(int32_t, int32_t) {
  CPlatformBackend* p = GetPlatform();
  if (!p || !HasWindow()) return;
  if (!p->IsWindowTopMost() && !g_theApp.m_fullScreen && m_appActive && !p->IsWindowMinimized()) {
    int32_t x = 0, y = 0;
    p->GetWindowPosition(x, y);
    g_theApp.m_windowPos.x = x;
    g_theApp.m_windowPos.y = y;
  }
}

void CMainWnd::OnToggleFullScreen() { SetFullScreen(g_theApp.m_fullScreen ? 0 : 1, 0); }
