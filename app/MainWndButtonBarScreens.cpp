// What the message window's button bar asks of the system screens: the menu, options, backlog,
// load and save screens, its questions on the confirm screen, and quick save and load.
#include "app/MainWnd.h"
#include "app/MainWndMessageWindowHost.h"
#include "screens/QuickSaveLoad.h"
#include "screens/SystemScreenManager.h"

bool CMainWndMessageWindowHost::HasQuickSave() { return m_window->HasQuickSave(); }

bool CMainWndMessageWindowHost::IsQuickConfirmRequired() {
  return m_window->m_screenManager && m_window->m_screenManager->GetHost().IsQuickConfirmRequired();
}

void CMainWndMessageWindowHost::PlaySystemSound(const char* name) { m_window->PlaySystemSound(name, true); }

void CMainWndMessageWindowHost::OpenMenuScreen() { m_window->OpenMenuScreen(); }
void CMainWndMessageWindowHost::OpenOptionsScreen() { m_window->OpenOptionsScreen(); }
void CMainWndMessageWindowHost::OpenBacklogScreen() { m_window->OpenBacklogScreen(); }
void CMainWndMessageWindowHost::OpenLoadScreen() { m_window->OpenLoadScreen(); }
void CMainWndMessageWindowHost::OpenSaveScreen() { m_window->OpenSaveScreen(); }

bool CMainWndMessageWindowHost::OpenConfirmScreen(int32_t type, const char* question, ConfirmCallback callback,
                                                  void* userData) {
  CSystemScreenManager* manager = m_window->m_screenManager;
  if (!manager) return false;
  // The quick-save notice saves when it closes and the quick-load question loads on yes, as
  // they do for F3 and F4.
  if (type == 3) callback = QuickSaveConfirmCallback, userData = manager;
  if (type == 4) callback = QuickLoadConfirmCallback, userData = manager;
  m_window->SetScreenType(CSystemScreenManager::kConfirm, type);
  return m_window->OpenConfirmScreen(question, callback, userData);
}

void CMainWndMessageWindowHost::QuickLoad() { m_window->QuickLoad(); }
void CMainWndMessageWindowHost::QuickSave() { m_window->QuickSave(); }

void CMainWndMessageWindowHost::SetLoadSaveAllowed(uint8_t load, uint8_t save) {
  m_window->m_loadAllowed = load;
  m_window->m_saveAllowed = save;
}

void CMainWndMessageWindowHost::ReturnToTitle() { m_window->ReturnToTitle(); }
