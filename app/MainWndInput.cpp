// Entry points of keyboard, mouse and command input. Each first updates g_input; the game's
// actions on top of that (advancing text, choices, menus, skipping) come with the subsystems
// they drive.
#include "app/GameApp.h"
#include "app/InputState.h"
#include "app/MainWnd.h"
#include "platform/PlatformBackend.h"
#include "platform/VirtualKeys.h"
#include "res/Resources.h"
#include "script/ScriptEngine.h"

namespace {
bool PhysicalButtonDown(uint32_t logical) {
  CPlatformBackend* p = GetPlatform();
  if (!p) return false;
  bool swap = p->AreMouseButtonsSwapped();
  if (logical == VK_LBUTTON) return p->IsKeyDown(swap ? VK_RBUTTON : VK_LBUTTON);
  return p->IsKeyDown(swap ? VK_LBUTTON : VK_RBUTTON);
}
}  // namespace

bool CMainWnd::PreTranslateEvent(const PlatformEvent& e) {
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

void CMainWnd::OnLButtonDown(uint32_t, PlatformPoint) {
  if (!PhysicalButtonDown(VK_LBUTTON)) return;
  if (g_input) g_input->Press(VK_LBUTTON);
  // [screens, message window, choice areas, scroll box]
}

void CMainWnd::OnLButtonUp(uint32_t, PlatformPoint point) {
  if (g_input) g_input->Release(VK_LBUTTON);
  // [screens, message window, choice areas]
  // [choice areas: also when a choice area is current or the click is synthetic, and never in
  //  choice mode or while op 24 runs]
  if (point.x >= 0 && point.y >= 0 && point.x < 800 && point.y < 600) OnAdvanceClick();
}

void CMainWnd::OnRButtonDown(uint32_t, PlatformPoint) {
  if (g_input) g_input->Press(VK_RBUTTON);
  // [screens, hide the message window or open the menu, scroll box, choice areas]
}

void CMainWnd::OnRButtonUp(uint32_t, PlatformPoint) {
  if (g_input) g_input->Release(VK_RBUTTON);
  // [screens]
}

// The middle button does not touch the input state.
void CMainWnd::OnMButtonDown(uint32_t, PlatformPoint) {
  // [screens]
}

void CMainWnd::OnMButtonUp(uint32_t, PlatformPoint) {
  // [screens; otherwise toggle the message window]
}

void CMainWnd::OnMouseMove(uint32_t, PlatformPoint) {
  if (m_closing) return;
  // [screens, message window hover, choice areas, scroll box]
}

void CMainWnd::OnMouseWheel(uint32_t, int32_t, PlatformPoint) {
  // [screens; a delta above 0 opens the backlog when allowed]
}

void CMainWnd::OnKeyDown(uint32_t vk, uint32_t, uint32_t) {
  CPlatformBackend* p = GetPlatform();
  // An Enter whose key is already up again is a stale message.
  if (vk == VK_RETURN && (!p || !p->IsKeyDown(VK_RETURN))) return;
  if (g_input) g_input->Press(vk);
  // [screens, Enter click, Shift and Ctrl skip, Esc and Space, arrows]
}

void CMainWnd::OnKeyUp(uint32_t vk, uint32_t, uint32_t) {
  if (g_input) g_input->Release(vk);
  // [screens, quick save and load, message window keys, skip, Enter click, Esc, backlog]
}

// Keys held with Alt get the default processing only.
void CMainWnd::OnSysKeyDown(uint32_t, uint32_t, uint32_t) {}
void CMainWnd::OnSysKeyUp(uint32_t, uint32_t, uint32_t) {}
