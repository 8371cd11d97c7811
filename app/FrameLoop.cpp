// The idle handler: one pass of the frame loop per call while the application is active.
#include "app/GameApp.h"
#include "app/GameClock.h"
#include "app/InputState.h"
#include "app/MainWnd.h"
#include "graphics/Display.h"
#include "platform/PlatformBackend.h"
#include "script/ScriptEngine.h"
#include "platform/VirtualKeys.h"

namespace {

// Runs the 17 ms step when more than 17 ms passed since its base; true when it ran.
bool RunStep17IfDue(CGameApp& app, uint32_t now) {
  uint32_t since = TimeSince(now, app.m_lastStep17);
  if (since <= 17) return false;
  g_mainWnd->ReleaseButtonsOutside(since / 17, now);
  app.m_lastStep17 = now - since % 17;
  return true;
}

// Whether the display's frame-movie player is loaded and running.
bool IsMovieModeOn() {
  return g_mainWnd && g_mainWnd->m_display && g_mainWnd->m_display->IsMoviePlaying();
}

}  // namespace

bool CGameApp::OnIdle(long count) {
  CPlatformApp::OnIdle(count);
  if (g_idleQuit) return false;
  if (!g_mainWnd || !g_mainWnd->IsAppActive()) return false;
  CPlatformBackend* p = GetPlatform();
  if (p && g_mainWnd->m_scriptEngine) {
    // [script engine: Ctrl up → clear its Ctrl-skip flag; Shift up → SetShiftSkip(0)]
  }
  if (g_input) g_input->PollMouseButtons();
  g_gameClock.Tick();
  uint32_t now = g_gameClock.m_now;

  bool movieMode = IsMovieModeOn();
  bool stepDone = false;
  uint8_t movieResult = 0;
  if (!movieMode) {
    g_idlePhase = 0;
    g_lastStepTime = 0;
    g_lastMovieStepTime = 0;
    RunStep17IfDue(*this, now);
    g_mainWnd->TickFrame(now);
    m_lastStep50 = now - TimeSince(now, m_lastStep50) % 50;
  } else {
    bool tooSoon = (g_lastStepTime != 0 && TimeSince(now, g_lastStepTime) < 10) ||
                   (g_lastMovieStepTime != 0 && TimeSince(now, g_lastMovieStepTime) < 10);
    if (!tooSoon && g_idlePhase == 0) {
      stepDone = RunStep17IfDue(*this, now);
      if (!stepDone) movieResult = g_mainWnd->TickFrameMovie(now);
    } else if (!tooSoon && g_idlePhase == 1) {
      movieResult = g_mainWnd->TickFrameMovie(now);
    }
    uint32_t since50 = TimeSince(now, m_lastStep50);
    if (since50 > 50) {
      g_mainWnd->TickFrame(now);
      m_lastStep50 = now - since50 % 50;
    }
    if (!tooSoon && g_idlePhase == 1 && movieResult == 0) stepDone = RunStep17IfDue(*this, now);
  }

  if (g_mainWnd->IsVisibleAndNotMinimized() && g_mainWnd->m_scriptEngine) {
    CScriptEngine* engine = g_mainWnd->m_scriptEngine;
    if (engine->OnIdleWait(now) && engine->Step() == 0) {
      g_mainWnd->DestroyWindow();
      g_idleQuit = 1;
    }
  }

  if (movieMode) {
    if (stepDone) {
      g_lastStepTime = g_gameClock.m_now ? g_gameClock.m_now : 1;
      g_idlePhase = 1;
    }
    if (movieResult == 1) {
      g_lastMovieStepTime = g_gameClock.m_now ? g_gameClock.m_now : 1;
      g_idlePhase = 0;
    }
  }
  return true;
}
