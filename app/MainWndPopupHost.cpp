// The choice popup on the main window: its host, and the script's popup requests.
#include "app/MainWndPopupHost.h"

#include "app/GameApp.h"
#include "app/MainWnd.h"
#include "app/MainWndScriptHost.h"
#include "graphics/ImageArchive.h"
#include "text/SelectWnd.h"

// The caller owns the picture and gets null when there is no archive. Passing false for quiet
// leaves the archive's missing-picture message on.
std::unique_ptr<CDibSurface> CMainWndPopupHost::LoadPicture(const std::string& name) {
  return m_window.m_imageArchive ? m_window.m_imageArchive->LoadSurface(name.c_str(), false) : nullptr;
}

int32_t CMainWndPopupHost::GetLanguage() { return g_language; }

// The popup always gets a usable pointer: without a current font, the host's own zeroed
// description stands in. That one is a member, so it stays valid as long as the host does.
const FontDesc* CMainWndPopupHost::GetFontDesc() {
  const FontDesc* desc = g_theApp.GetCurrentFontDesc();
  return desc ? desc : &m_none;
}

void CMainWndScriptText::PopupSetMovable(bool movable) {
  // Like the other popup requests below, this acts only on an existing popup; otherwise the
  // request is lost, not kept for a later one.
  if (CSelectWnd* p = m_window.m_selectWnd) p->SetMovable(movable ? 1 : 0);
}

void CMainWndScriptText::PopupSetRequestedPos(int32_t x, int32_t y) {
  if (CSelectWnd* p = m_window.m_selectWnd) p->SetRequestedPos(PlatformPoint{x, y});
}

void CMainWndScriptText::PopupMoveTo(int32_t x, int32_t y) {
  if (CSelectWnd* p = m_window.m_selectWnd) p->MoveTo(x, y);
}

void CMainWndScriptText::PopupSetSize(int32_t width, int32_t height) {
  if (CSelectWnd* p = m_window.m_selectWnd) p->SetSize(width, height);
}

void CMainWndScriptText::PopupSetScriptVisible(uint8_t visible) {
  if (CSelectWnd* p = m_window.m_selectWnd) p->m_scriptVisible = visible;
}

// False means either that there is no popup or that SetSkin itself returned false.
bool CMainWndScriptText::PopupSetSkin(uint8_t framed, const std::string& name) {
  CSelectWnd* p = m_window.m_selectWnd;
  return p && p->SetSkin(framed, name);
}

bool CMainWndScriptText::PopupLoadItemImage(const std::string& name, uint8_t cellSize) {
  CSelectWnd* p = m_window.m_selectWnd;
  return p && p->LoadItemImage(name, cellSize);
}

void CMainWndScriptText::PopupSetItem(int32_t item, uint8_t iconRow, int32_t x, int32_t y) {
  if (CSelectWnd* p = m_window.m_selectWnd) p->SetItem(item, iconRow, x, y);
}
