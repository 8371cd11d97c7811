#include "app/MainWndSaveGameHost.h"

#include <algorithm>
#include <cstring>

#include "app/MainWnd.h"
#include "graphics/Display.h"
#include "platform/PlatformTypes.h"
#include "script/ScriptEngine.h"
#include "sound/AudioSystem.h"
#include "text/ChoiceAreas.h"

bool CMainWndSaveGameHost::MakeThumbnail(uint8_t* out, int32_t vramSlot) {
  if (!m_window.m_display) return false;
  m_window.m_display->MakeThumbnail(out, vramSlot);
  return true;
}

std::vector<uint8_t> CMainWndSaveGameHost::SerializeVramLog() {
  if (!m_window.m_display) return {};
  uint32_t size = 0;
  std::unique_ptr<uint8_t[]> block = m_window.m_display->SerializeVramLog(size);
  if (!block) return {};
  return std::vector<uint8_t>(block.get(), block.get() + size);
}

std::string CMainWndSaveGameHost::GetImageName() {
  return std::string(m_window.m_imageName, strnlen(m_window.m_imageName, sizeof m_window.m_imageName));
}

void CMainWndSaveGameHost::SetImageName(const std::string& name) {
  const size_t n = std::min(name.size(), sizeof m_window.m_imageName - 1);
  std::memcpy(m_window.m_imageName, name.data(), n);
  m_window.m_imageName[n] = '\0';
}

CSoundManager* CMainWndSaveGameHost::GetSoundManager() {
  return m_window.m_audioSystem ? m_window.m_audioSystem->GetSoundManager() : nullptr;
}

void CMainWndSaveGameHost::ShowMessage(const char* textSjis, uint32_t flags) {
  m_window.ShowMessage(textSjis, kMbOk | ((flags & kSaveMessageStopIcon) ? kMbIconStop : 0));
}

void CMainWndSaveGameHost::RefreshAfterLoad() {
  if (m_window.m_display) {
    m_window.m_display->MsgWndCloseTextDefault();
    m_window.m_display->MsgWndCloseChoicesDefault();
  }
  // The loaded game waits for no pick among the areas the old one showed: a click must not
  // write the old choice into the loaded variables.
  if (m_window.m_choiceAreas) m_window.m_choiceAreas->m_mode = 0;
  // The click wait ends: no abort pending, no menu or save until the next wait allows them.
  if (CScriptEngine* engine = m_window.m_scriptEngine) {
    engine->m_abortPending = 0;
    engine->EndInstruction();
  }
  m_window.m_menuAllowed = 0;
  m_window.m_saveAllowed = 0;
}
