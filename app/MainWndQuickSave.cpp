// Quick save and quick load from the main window: F3 and F4 released while no screen is open,
// and the window's own operations over the screens' quick slots.
#include "app/MainWnd.h"
#include "platform/VirtualKeys.h"
#include "screens/QuickSaveLoad.h"
#include "screens/SystemScreenManager.h"
#include "script/ScriptEngine.h"

bool CMainWnd::OnQuickSaveLoadKey(uint32_t vk) {
  if (vk != VK_F3 && vk != VK_F4) return false;
  // The keys are the window's own even when their conditions refuse them.
  if (m_screenManager) {
    if (vk == VK_F3)
      QuickSaveFromKey(*m_screenManager);
    else
      QuickLoadFromKey(*m_screenManager);
  }
  return true;
}

int32_t CMainWnd::PickQuickSlot(int32_t mode) {
  return m_screenManager ? ::PickQuickSlot(m_screenManager->GetSaves(), mode) : -1;
}

bool CMainWnd::HasQuickSave() { return m_screenManager && ::HasQuickSave(m_screenManager->GetSaves()); }

void CMainWnd::QuickSave() {
  if (m_screenManager) ::QuickSave(*m_screenManager);
}

void CMainWnd::QuickLoad() {
  if (m_screenManager) ::QuickLoad(*m_screenManager);
}
