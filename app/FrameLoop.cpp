// The idle handler: one pass of the frame loop per call while the application is active.
#include <algorithm>
#include <cstdint>

#include "app/GameApp.h"
#include "app/GameClock.h"
#include "app/InputState.h"
#include "app/MainWnd.h"
#include "graphics/Display.h"
#include "platform/AudioBuffer.h"
#include "platform/PlatformBackend.h"
#include "script/ScriptEngine.h"
#include "platform/VirtualKeys.h"
#include "screens/SystemScreenManager.h"
#include "sound/AudioSystem.h"
#include "sound/SoundManager.h"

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

// Something that the frame tick moves on every pass: its timing must not wait for a sleep.
bool IsAnythingAnimating(CMainWnd& wnd) {
  if (wnd.m_mediaFadePending || wnd.m_effectThreadBusy) return true;
  if (CDisplay* d = wnd.m_display) {
    if (d->m_state != 0 || d->m_inTransition || d->IsMessageWindowSliding()) return true;
  }
  if (CSoundManager* sound = wnd.GetSoundManager()) {
    for (int c = 0; c < CSoundManager::kChannelCount; ++c)
      if (sound->GetFadeOutFlag(c) || sound->GetFadeInFlag(c)) return true;
  }
  return false;
}

// Instructions that stay running only until the player acts: the message window's choice
// input and the choice areas' waiting form (their polling forms end at once), and the messages
// and multi-line text while the window waits for a click inside them.
constexpr int32_t kOpChoiceInput = 24;
constexpr int32_t kOpMessage = 43;
constexpr int32_t kOpTextWithoutVoice = 44;
constexpr int32_t kOpChoiceAreaInput = 133;
constexpr int32_t kOpMultiLineText = 214;

bool IsWaitingForPlayer(CMainWnd& wnd, const CScriptEngine& engine) {
  switch (engine.GetState()) {
    case kOpChoiceInput:
    case kOpChoiceAreaInput: return true;
    case kOpMessage:
    case kOpTextWithoutVoice: return wnd.m_display && wnd.m_display->MsgWndIsWaitingForClick();
    case kOpMultiLineText:
      return wnd.m_display && wnd.m_display->MsgWndIsWaitingForMultiLineClick();
    default: return false;
  }
}

// An auto wait past its due time that still stands waits for the voice to end or for the held
// button to go up: no due time to wake for, only the next step or the button's event.
bool IsAutoWaitPastItsTime(CMainWnd& wnd, const CScriptEngine& engine) {
  if (engine.GetState() != CScriptEngine::kStateAutoWait &&
      engine.GetState() != CScriptEngine::kStateAutoVoiceWait)
    return false;
  if (engine.m_waitArmed && g_input && g_input->IsPressed(VK_LBUTTON)) return true;
  CSoundManager* sound = wnd.GetSoundManager();
  return sound && sound->IsPlaying(CScriptEngine::kVoiceChannel);
}

// The voice instructions that stay running until the voice ends or the player clicks.
constexpr int32_t kOpPlayVoice = 119;
constexpr int32_t kOpWaitVoice = 122;

bool IsWaitingForVoice(const CScriptEngine& engine) {
  return (engine.GetState() == kOpPlayVoice || engine.GetState() == kOpWaitVoice) &&
         engine.GetVoiceState() == 2;
}

// Milliseconds until the voice on its channel has played to its end, rounded down but at
// least 1, so a sleep bounded by it wakes no later than the end; false when no voice plays.
bool GetVoiceTimeLeft(CMainWnd& wnd, uint32_t& left) {
  const int channel = CScriptEngine::kVoiceChannel;
  CSoundManager* sound = wnd.GetSoundManager();
  if (!sound || !sound->IsPlaying(channel)) return false;
  // The channel's own rows, or else the voice player's buffer (as the play position reads).
  CAudioBuffer* buffer = sound->GetRowBuffer(channel, int(sound->GetCurrentRow(channel)));
  if (!buffer || !(buffer->GetStatus() & kAudioStatusPlaying))
    buffer = sound->GetVoicePlayer() ? sound->GetVoicePlayer()->GetBuffer() : nullptr;
  left = UINT32_MAX;  // a voice whose end cannot be told: only the step bounds the sleep
  if (!buffer || (buffer->GetStatus() & kAudioStatusLooping)) return true;
  const uint32_t perSecond = buffer->GetFormat().avgBytesPerSec;
  if (perSecond == 0) return true;
  uint32_t play = 0;
  buffer->GetCurrentPosition(&play, nullptr);
  const uint32_t size = buffer->GetSize();
  const uint64_t ms = size > play ? uint64_t{size - play} * 1000 / perSecond : 0;
  left = uint32_t(std::clamp<uint64_t>(ms, 1, UINT32_MAX));
  return true;
}

// A message being typed: the message window ends the instruction when its text is typed.
bool IsTypingMessage(CMainWnd& wnd, const CScriptEngine& engine) {
  return (engine.GetState() == kOpMessage || engine.GetState() == kOpTextWithoutVoice) &&
         !IsWaitingForPlayer(wnd, engine);
}

// While the game only waits (a click wait, a timed wait, a pick, a screen waiting for input, a
// halt, a message typed, a voice to end) and nothing animates, the loop may sleep until the
// next 17 ms step, the wait's due time, the next character's or the voice's end, whichever
// comes first; an event wakes it earlier. 0: the next pass follows at once.
uint32_t IdleSleepTime(const CGameApp& app, CMainWnd& wnd, uint32_t now) {
  CScriptEngine* engine = wnd.m_scriptEngine;
  if (!engine || engine->IsStopped() || !wnd.IsVisibleAndNotMinimized()) return 0;
  bool screenOpen = wnd.IsAnyScreenOpen();
  uint32_t windowIdle = 18;  // the message window's own limit, no shorter than a step
  if (screenOpen) {
    if (!wnd.m_screenManager->AreScreensWaitingForInput()) return 0;
  } else if (IsTypingMessage(wnd, *engine)) {
    windowIdle = wnd.m_display ? wnd.m_display->MsgWndGetIdleTime(windowIdle) : 0;
    if (windowIdle == 0) return 0;
  } else if (!engine->IsInEngineWait() && engine->GetState() != 255 &&
             !IsWaitingForPlayer(wnd, *engine) && !IsWaitingForVoice(*engine)) {
    return 0;
  } else if (engine->m_waitArmed && g_input && !g_input->IsPressed(VK_LBUTTON) &&
             (engine->GetState() == CScriptEngine::kStateClickWait ||
              engine->GetState() == CScriptEngine::kStateAutoWait ||
              engine->GetState() == CScriptEngine::kStateAutoVoiceWait)) {
    // The next poll disarms the wait, its button being up: it comes at once, so that a click
    // made just after the wait began is not taken for the release of a held button, and an
    // auto delay restarts from its own time.
    return 0;
  }
  if (IsAnythingAnimating(wnd)) return 0;
  uint32_t since = TimeSince(now, app.m_lastStep17);
  if (since > 17) return 0;
  // The step runs once more than 17 ms have passed.
  uint32_t sleep = std::min(18 - since, windowIdle);
  uint32_t due = 0;
  bool voiceEndsIt = false;  // the wait ends with the voice
  if (!screenOpen && engine->GetWaitDueTime(due)) {
    int32_t left = static_cast<int32_t>(due - now);
    if (left <= 0) {
      if (!IsAutoWaitPastItsTime(wnd, *engine)) return 0;  // the next pass ends the wait
      voiceEndsIt = true;
    } else if (uint32_t(left) < sleep) {
      sleep = uint32_t(left);
    }
  } else if (!screenOpen && IsWaitingForVoice(*engine)) {
    voiceEndsIt = true;
  }
  if (voiceEndsIt) {
    // Wake when the voice ends, so that its wait ends when it would without the sleep; a
    // voice already silent is seen by the next pass's tick.
    uint32_t left = 0;
    if (GetVoiceTimeLeft(wnd, left)) sleep = std::min(sleep, left);
    else if (IsWaitingForVoice(*engine)) return 0;
  }
  return sleep;
}

}  // namespace

bool CGameApp::OnIdle(long count) {
  CPlatformApp::OnIdle(count);
  if (g_idleQuit) return false;
  if (!g_mainWnd || !g_mainWnd->IsAppActive()) return false;
  CPlatformBackend* p = GetPlatform();
  if (p && g_mainWnd->m_scriptEngine) {
    // Skips held by a key end once the key is up (its release may have gone elsewhere).
    CScriptEngine* engine = g_mainWnd->m_scriptEngine;
    if (!p->IsKeyDown(VK_CONTROL)) engine->m_ctrlSkip = 0;
    if (!p->IsKeyDown(VK_SHIFT)) engine->SetShiftSkip(0);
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

  if (!movieMode && g_mainWnd) RequestIdleSleep(IdleSleepTime(*this, *g_mainWnd, g_gameClock.m_now));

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
