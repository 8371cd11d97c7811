// Entry points of keyboard, mouse and command input. Each first updates g_input; while a system
// screen is open the message then goes to the screens and nowhere else, otherwise it becomes the
// game's actions: advancing text, hiding the message window, skipping, auto advance, the
// backlog, the in-game menu, full screen and help.
//
// A press is judged by the button state the event carries, not by the state of the button at
// the moment the event is handled: events are handled in batches, and a quick click has already
// gone up again when its press is handled.
#include <string>

#include "app/GameApp.h"
#include "app/InputState.h"
#include "app/MainWnd.h"
#include "graphics/Display.h"
#include "platform/MessageQueue.h"
#include "platform/PlatformBackend.h"
#include "platform/VirtualKeys.h"
#include "res/Resources.h"
#include "screens/SystemScreenManager.h"
#include "script/ScriptEngine.h"
#include "sound/SoundManager.h"

namespace {

// While a system screen is open every mouse and key message goes to the screens and nowhere
// else: true then. The screens take it only while the application is active (the left button's
// press and release also when it is not).
template <class Call>
bool ToScreens(CMainWnd& wnd, bool needActive, Call&& call) {
  if (!wnd.IsAnyScreenOpen()) return false;
  if (wnd.m_appActive || !needActive) call(*wnd.m_screenManager);
  return true;
}

bool InPicture(PlatformPoint p) { return p.x >= 0 && p.y >= 0 && p.x < 800 && p.y < 600; }

SurfacePoint ToSurface(PlatformPoint p) { return SurfacePoint{p.x, p.y}; }

void PostCommand(uint32_t id) { PostAppMessage(kMsgCommand, id); }

bool IsScrollBoxActive(CDisplay* display) { return display && display->GetScrollBox().m_boxActive; }

// A playing voice is stopped when skipping starts.
void StopPlayingVoice(CMainWnd& wnd) {
  CSoundManager* sound = wnd.GetSoundManager();
  if (sound && sound->IsPlaying(CScriptEngine::kVoiceChannel))
    sound->StopChannel(CScriptEngine::kVoiceChannel, 0);
}

// The menu's system scenarios: the call is made between instructions, and the click wait the
// engine sits in ends first.
void RequestSystemScenario(CScriptEngine* engine, const char* name) {
  if (g_theApp.m_menuLoadSaveAllowed != 1 || !engine) return;
  engine->RequestPendingCall(name);
  engine->AbortWait();
}

}  // namespace

bool CMainWnd::PreTranslateEvent(const PlatformEvent& e) {
  if (IgnoresInputWhileProgramRuns(e)) return true;
  if (e.type != PlatformEventType::KeyDown && e.type != PlatformEventType::SysKeyDown) return false;
  CPlatformBackend* p = GetPlatform();
  bool alt = (e.keyFlags & 0x2000) != 0;
  bool ctrl = p && p->IsKeyDown(VK_CONTROL);
  // Modifiers must match exactly, and no entry has Shift: Shift+Alt+Enter is no accelerator.
  if (p && p->IsKeyDown(VK_SHIFT)) return false;
  for (const AcceleratorEntry& a : kAccelerators) {
    if (a.vk == e.vk && a.alt == alt && a.ctrl == ctrl) {
      OnCommand(a.command);
      return true;
    }
  }
  return false;
}

void CMainWnd::OnCommand(uint32_t id) {
  // A stopped engine closes the program at the next pass; until then no command acts.
  if (m_closing || (m_scriptEngine && m_scriptEngine->IsStopped())) return;
  switch (id) {
    case kCmdToggleFullScreen: OnToggleFullScreen(); break;
    case kCmdToggleMsgWnd:
      if (AreScreensIdle()) OnToggleMsgWnd();
      break;
    case kCmdLoadSys: OnLoadSys(); break;
    case kCmdSaveSys: OnSaveSys(); break;
    case kCmdHelp: OnHelp(); break;
    case kCmdSkip: OnSkipCommand(0); break;
    case kCmdReadSkip: OnReadSkipCommand(); break;
    case kCmdAuto: OnAutoCommand(); break;
    case kCmdBacklog: OnBacklogCommand(); break;
    default: break;
  }
}

void CMainWnd::OnToggleMsgWnd() {
  if (!m_display) return;
  m_display->MsgWndUserSlide(GetMsgWndVisibility() == 1 ? 1 : 0);
}

void CMainWnd::OnLoadSys() { RequestSystemScenario(m_scriptEngine, "LOADSYS"); }
void CMainWnd::OnSaveSys() { RequestSystemScenario(m_scriptEngine, "SAVESYS"); }

void CMainWnd::OnHelp() {
  // The help file lies in the data folder; the desktop's viewer shows it.
  if (!g_theApp.m_helpFile.empty()) OpenDocument(g_theApp.m_dataFolder + g_theApp.m_helpFile);
}

void CMainWnd::OnSkipCommand(int32_t mode) {
  CScriptEngine* engine = m_scriptEngine;
  if (!engine) return;
  bool notSkipping = !engine->IsSkipping(true);
  if (GetMsgWndVisibility() != 1) {
    if (mode < 0) {
      engine->SetForcedSkip(0);
      return;
    }
    if (notSkipping) OnToggleMsgWnd();
  }
  if (mode == 0) {
    engine->SetSkipping(notSkipping ? 1 : 0);
    if (notSkipping) StopPlayingVoice(*this);
  } else if (mode > 0) {
    engine->SetForcedSkip(1);
    StopPlayingVoice(*this);
  } else {
    engine->SetForcedSkip(0);
  }
}

void CMainWnd::OnReadSkipCommand() {
  CScriptEngine* engine = m_scriptEngine;
  if (!engine) return;
  uint8_t bits = engine->GetModeBits();
  engine->SetModeBits(uint8_t(bits ^ 2));
  if (!(bits & 2)) {
    engine->SetSkipping(0);
    StopPlayingVoice(*this);
  }
  if (GetMsgWndVisibility() != 1) OnToggleMsgWnd();
}

void CMainWnd::OnAutoCommand() {
  if (m_scriptEngine) m_scriptEngine->SetAutoMode(m_scriptEngine->IsAutoMode() ? 0 : 1);
}

void CMainWnd::OnBacklogCommand() {
  if (m_backlogAllowed == 1) OpenBacklogIfLog();
}

void CMainWnd::OpenBacklogIfAllowed() {
  if (!m_backlogAllowed || !m_display || !m_display->MsgWndLogHasTwoPages()) return;
  if (m_closing || (m_scriptEngine && m_scriptEngine->IsStopped())) return;
  OpenBacklogIfLog();
}

void CMainWnd::OpenBacklogIfLog() {
  if (m_display && m_display->MsgWndLogHasTwoPages()) OpenBacklogScreen();
}

void CMainWnd::OnWheelForBacklog(int32_t delta) {
  // Only a turn away from the player opens the backlog.
  if (delta > 0) OpenBacklogIfAllowed();
}

void CMainWnd::OnKeyForBacklog(uint32_t vk) {
  if (vk == VK_PRIOR || vk == VK_HOME) OpenBacklogIfAllowed();
}

void CMainWnd::OnLButtonDown(uint32_t flags, PlatformPoint point) {
  if (!(flags & kMkLButton)) return;
  // The press made from Enter reaches the message window but marks no button: the Enter key's
  // own press and release stand for it.
  if (g_input && !m_syntheticClick) g_input->Press(VK_LBUTTON);
  if (ToScreens(*this, false, [&](CSystemScreenManager& m) { m.OnLButtonDown(flags, point); })) return;
  if (GetMsgWndVisibility() == 2) return;
  ChoiceAreasLButtonDown(point);
  if (m_display) m_display->MsgWndLButtonDown(flags, ToSurface(point));
  if (IsScrollBoxActive(m_display)) m_display->ScrollBoxHitTest(ToSurface(point));
}

void CMainWnd::OnLButtonUp(uint32_t flags, PlatformPoint point) {
  if (g_input) g_input->Release(VK_LBUTTON);
  if (ToScreens(*this, false, [&](CSystemScreenManager& m) { m.OnLButtonUp(flags, point); })) return;
  // A click on a window the player hid only brings it back.
  if (GetMsgWndVisibility() == 2) {
    OnToggleMsgWnd();
    return;
  }
  if (m_display) m_display->MsgWndLButtonUp(flags, ToSurface(point));
  if (ChoiceAreasAllowAdvance(point)) OnAdvanceClick();
  ChoiceAreasLButtonUp(point);
  if (!m_syntheticClick) m_keyboardNavigation = 0;
}

void CMainWnd::OnRButtonDown(uint32_t flags, PlatformPoint point) {
  if (g_input) g_input->Press(VK_RBUTTON);
  if (ToScreens(*this, true, [&](CSystemScreenManager& m) { m.OnRButtonDown(flags, point); })) return;
  if (InPicture(point) && g_theApp.m_rightClickHidesText) {
    PostCommand(kCmdToggleMsgWnd);
  } else if (GetMsgWndVisibility() == 2) {
    PostCommand(kCmdToggleMsgWnd);
    if (IsScrollBoxActive(m_display)) m_display->ScrollBoxClick();
    return;
  } else if (m_menuAllowed == 1) {
    if (m_display && m_display->IsMessageWindowSliding()) PostCommand(kCmdToggleMsgWnd);
    else OpenMenuScreen();
  }
  if (IsScrollBoxActive(m_display)) m_display->ScrollBoxClick();
  ChoiceAreasRButtonDown(point);
}

void CMainWnd::OnRButtonUp(uint32_t flags, PlatformPoint point) {
  if (g_input) g_input->Release(VK_RBUTTON);
  if (ToScreens(*this, true, [&](CSystemScreenManager& m) { m.OnRButtonUp(flags, point); })) return;
}

// The middle button does not touch the input state.
void CMainWnd::OnMButtonDown(uint32_t flags, PlatformPoint point) {
  if (ToScreens(*this, true, [&](CSystemScreenManager& m) { m.OnMButtonDown(flags, point); })) return;
}

void CMainWnd::OnMButtonUp(uint32_t flags, PlatformPoint point) {
  if (ToScreens(*this, true, [&](CSystemScreenManager& m) { m.OnMButtonUp(flags, point); })) return;
  PostCommand(kCmdToggleMsgWnd);
}

void CMainWnd::OnMouseMove(uint32_t flags, PlatformPoint point) {
  // The point is where the cursor is now, whatever the message said.
  if (CPlatformBackend* p = GetPlatform()) point = p->GetCursorPos();
  if (m_closing || (m_scriptEngine && m_scriptEngine->IsStopped())) return;
  if (ToScreens(*this, true, [&](CSystemScreenManager& m) { m.OnMouseMove(flags, point); })) return;
  if (m_display && m_appActive) m_display->MsgWndMouseMove(flags, ToSurface(point));
  ChoiceAreasMouseMove(point);
  if (point.x != m_lastMousePos.x || point.y != m_lastMousePos.y) {
    m_keyboardNavigation = 0;
    ChoiceAreasTakeAreaUnder(point);
    m_lastMousePos = point;
  }
  if (IsScrollBoxActive(m_display)) m_display->ScrollBoxDrag(flags, ToSurface(point));
}

void CMainWnd::OnMouseWheel(uint32_t flags, int32_t delta, PlatformPoint point) {
  if (ToScreens(*this, true, [&](CSystemScreenManager& m) { m.OnMouseWheel(flags, delta, point); })) return;
  OnWheelForBacklog(delta);
}

void CMainWnd::OnKeyDown(uint32_t vk, uint32_t repeat, uint32_t flags) {
  if (g_input) g_input->Press(vk);
  if (ToScreens(*this, true, [&](CSystemScreenManager& m) { m.OnKeyDown(vk, repeat, flags); })) return;
  CScriptEngine* engine = m_scriptEngine;
  switch (vk) {
    case VK_RETURN:
      // Enter is a click at the centre of the picture.
      if (GetMsgWndVisibility() != 2) {
        m_syntheticClick = 1;
        OnLButtonDown(kMkLButton, PlatformPoint{kClientWidth / 2, kClientHeight / 2});
        m_syntheticClick = 0;
        if (m_display) m_display->MsgWndKeyDown(VK_RETURN);
      }
      ChoiceAreasEnterKey();
      break;
    case VK_SHIFT:
      if (engine) engine->SetShiftSkip(1);
      if (GetMsgWndVisibility() != 1) OnToggleMsgWnd();
      break;
    case VK_CONTROL:
      if (engine && !(m_display && m_display->IsMessageWindowSliding()) && !engine->m_ctrlSkip)
        OnSkipCommand(1);
      break;
    case VK_ESCAPE:
    case VK_SPACE: OnToggleMsgWnd(); break;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
      if (m_display) m_display->MsgWndKeyDown(vk);
      ChoiceAreasArrowKey(vk);
      break;
    default: break;
  }
}

void CMainWnd::OnKeyUp(uint32_t vk, uint32_t repeat, uint32_t flags) {
  if (g_input) g_input->Release(vk);
  if (ToScreens(*this, true, [&](CSystemScreenManager& m) { m.OnKeyUp(vk, repeat, flags); })) return;
  if (OnQuickSaveLoadKey(vk)) return;
  CScriptEngine* engine = m_scriptEngine;
  if (GetMsgWndVisibility() != 2 && m_display) m_display->MsgWndKeyUp(vk);
  if (vk == VK_CONTROL) OnSkipCommand(-1);
  if (vk == VK_SHIFT && engine) engine->SetShiftSkip(0);
  if (vk == VK_RETURN) {
    if (GetMsgWndVisibility() == 2) OnToggleMsgWnd();
    // Every Enter release is a click, even though its point lies outside the picture.
    m_syntheticClick = 1;
    OnLButtonUp(0, PlatformPoint{-1, -1});
    m_syntheticClick = 0;
    if (engine && (engine->IsSkipping(false) || engine->IsSkippingReadText(false)))
      engine->CancelSkipByOption();
  }
  if (vk == VK_ESCAPE) m_escapeReleased = 1;
  OnKeyForBacklog(vk);
}

// Keys held with Alt get the default processing only.
void CMainWnd::OnSysKeyDown(uint32_t, uint32_t, uint32_t) {}
void CMainWnd::OnSysKeyUp(uint32_t, uint32_t, uint32_t) {}
