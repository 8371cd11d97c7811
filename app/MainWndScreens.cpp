// The main window's operations on the system screens: the facade over the screen manager
// (each answers false, 0 or null without it) and the forwarding of input while a screen is
// open.
#include "app/MainWnd.h"
#include "saves/GameSaves.h"
#include "screens/SystemScreenManager.h"

bool CMainWnd::OpenOptionsScreen() { return m_screenManager && m_screenManager->OpenOptions(); }
bool CMainWnd::OpenSaveScreen() { return m_screenManager && m_screenManager->OpenSave(); }
bool CMainWnd::OpenLoadScreen() { return m_screenManager && m_screenManager->OpenLoad(); }
bool CMainWnd::OpenBacklogScreen() { return m_screenManager && m_screenManager->OpenBacklog(); }

// The text, callback and userData go through unchanged. Without a manager the result is false and
// this method does not call the callback, so a caller must not wait for an answer then.
bool CMainWnd::OpenConfirmScreen(const char* textSjis, ConfirmCallback callback, void* userData) {
  return m_screenManager && m_screenManager->OpenConfirm(textSjis, callback, userData);
}

bool CMainWnd::OpenMenuScreen() {
  // Leaving here also skips the capture below, so the noted sound state is not replaced when no
  // menu can open.
  if (!m_screenManager) return false;
  // The game's sound state is noted first, for a save from the menu.
  if (m_gameSaves) m_gameSaves->CaptureGameSoundState();
  return m_screenManager->OpenMenu();
}

bool CMainWnd::OpenTitleScreen(int32_t variable) {
  return m_screenManager && m_screenManager->OpenTitle(variable);
}

bool CMainWnd::IsAnyScreenOpen() const { return m_screenManager && m_screenManager->IsAnyScreenActive(); }

bool CMainWnd::IsScreenOpen(int32_t screen) const {
  return m_screenManager && m_screenManager->IsScreenActive(screen);
}

bool CMainWnd::WasGameLoadedByLoadScreen() const {
  return m_screenManager && m_screenManager->WasGameLoadedByLoadScreen();
}

// The exception to the rule above: without a manager this answers true. IsAnyScreenOpen is then
// false, so the left side decides and the null manager is never reached. The manager's own idle
// check counts only while a screen is open.
bool CMainWnd::AreScreensIdle() const { return !IsAnyScreenOpen() || m_screenManager->AreScreensIdle(); }

CDibSurface* CMainWnd::GetCapturedScreen() const {
  return m_screenManager ? m_screenManager->GetCapturedScreen() : nullptr;
}

CDibSurface* CMainWnd::GetThumbnailStrip() const {
  return m_screenManager ? m_screenManager->GetThumbnailStrip() : nullptr;
}

bool CMainWnd::LoadSlotThumbnail(int32_t slot) { return m_screenManager && m_screenManager->LoadSlotThumbnail(slot); }
bool CMainWnd::LoadAllThumbnails() { return m_screenManager && m_screenManager->LoadAllThumbnails(); }
bool CMainWnd::NotifyScreensGameLoaded() { return m_screenManager && m_screenManager->NotifyGameLoaded(); }

// Without a manager the type is dropped and not kept for later, so it must be set after the
// manager exists. The same holds for the resource names below.
void CMainWnd::SetScreenType(int32_t screen, int32_t type) {
  if (m_screenManager) m_screenManager->SetScreenType(screen, type);
}

void CMainWnd::SetScreenResourceName(int32_t screen, int32_t index, const char* text) {
  if (m_screenManager) m_screenManager->SetScreenResourceName(screen, index, text);
}

bool CMainWnd::PlaySystemSound(const char* name, bool respectMute) {
  return m_screenManager && m_screenManager->PlaySystemSound(name, respectMute);
}
