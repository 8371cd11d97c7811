// Entry points of keyboard, mouse and command input. Each first updates g_input; the game's
// actions on top of that (advancing text, choices, menus, skipping) come with the subsystems
// they drive.
#include "app/GameApp.h"
#include "app/InputState.h"
#include "app/MainWnd.h"
#include "platform/PlatformBackend.h"
#include "platform/VirtualKeys.h"
#include "res/Resources.h"
#include "screens/SystemScreenManager.h"
#include "script/ScriptEngine.h"

namespace {
bool PhysicalButtonDown(uint32_t logical) {
  CPlatformBackend* p = GetPlatform();
  if (!p) return false;
  bool swap = p->AreMouseButtonsSwapped();
  if (logical == VK_LBUTTON) return p->IsKeyDown(swap ? VK_RBUTTON : VK_LBUTTON);
  return p->IsKeyDown(swap ? VK_LBUTTON : VK_RBUTTON);
}

// While a system screen is open every mouse and key message goes to the screens and nowhere
// else: true then. The screens take it only while the application is active (the left button's
// press and release also when it is not).
template <class Call>
bool ToScreens(CMainWnd& wnd, bool needActive, Call&& call) {
  if (!wnd.IsAnyScreenOpen()) return false;
  if (wnd.m_appActive || !needActive) call(*wnd.m_screenManager);
  return true;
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
    default:
      // [help, message window, skip, auto, backlog, system scenarios]
      break;
  }
}

void CMainWnd::OnLButtonDown(uint32_t flags, PlatformPoint point) {
  if (!PhysicalButtonDown(VK_LBUTTON)) return;
  if (g_input) g_input->Press(VK_LBUTTON);
  if (ToScreens(*this, false, [&](CSystemScreenManager& m) { m.OnLButtonDown(flags, point); })) return;
  // [message window, choice areas, scroll box]
}

void CMainWnd::OnLButtonUp(uint32_t flags, PlatformPoint point) {
  if (g_input) g_input->Release(VK_LBUTTON);
  if (ToScreens(*this, false, [&](CSystemScreenManager& m) { m.OnLButtonUp(flags, point); })) return;
  // [message window, choice areas]
  // [choice areas: also when a choice area is current or the click is synthetic, and never in
  //  choice mode or while op 24 runs]
  if (point.x >= 0 && point.y >= 0 && point.x < 800 && point.y < 600) OnAdvanceClick();
}

void CMainWnd::OnRButtonDown(uint32_t flags, PlatformPoint point) {
  if (g_input) g_input->Press(VK_RBUTTON);
  if (ToScreens(*this, true, [&](CSystemScreenManager& m) { m.OnRButtonDown(flags, point); })) return;
  // [hide the message window or open the menu, scroll box, choice areas]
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
  // [otherwise toggle the message window]
}

void CMainWnd::OnMouseMove(uint32_t flags, PlatformPoint point) {
  // The point is where the cursor is now, whatever the message said.
  if (CPlatformBackend* p = GetPlatform()) point = p->GetCursorPos();
  if (m_closing || (m_scriptEngine && m_scriptEngine->IsStopped())) return;
  if (ToScreens(*this, true, [&](CSystemScreenManager& m) { m.OnMouseMove(flags, point); })) return;
  // [message window hover, choice areas, scroll box]
}

void CMainWnd::OnMouseWheel(uint32_t flags, int32_t delta, PlatformPoint point) {
  if (ToScreens(*this, true, [&](CSystemScreenManager& m) { m.OnMouseWheel(flags, delta, point); })) return;
  // [a delta above 0 opens the backlog when allowed]
}

void CMainWnd::OnKeyDown(uint32_t vk, uint32_t repeat, uint32_t flags) {
  CPlatformBackend* p = GetPlatform();
  // An Enter whose key is already up again is a stale message.
  if (vk == VK_RETURN && (!p || !p->IsKeyDown(VK_RETURN))) return;
  if (g_input) g_input->Press(vk);
  if (ToScreens(*this, true, [&](CSystemScreenManager& m) { m.OnKeyDown(vk, repeat, flags); })) return;
  // [Enter click, Shift and Ctrl skip, Esc and Space, arrows]
}

void CMainWnd::OnKeyUp(uint32_t vk, uint32_t repeat, uint32_t flags) {
  if (g_input) g_input->Release(vk);
  if (ToScreens(*this, true, [&](CSystemScreenManager& m) { m.OnKeyUp(vk, repeat, flags); })) return;
  if (OnQuickSaveLoadKey(vk)) return;
  // [message window keys, skip, Enter click, Esc, backlog]
}

// Keys held with Alt get the default processing only.
void CMainWnd::OnSysKeyDown(uint32_t, uint32_t, uint32_t) {}
void CMainWnd::OnSysKeyUp(uint32_t, uint32_t, uint32_t) {}
