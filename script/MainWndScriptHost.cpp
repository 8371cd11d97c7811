// The program's script host. Services of subsystems that are not built yet (display, sound,
// screens, the save file's system area) answer "absent" through the base class until they are.
#include "script/MainWndScriptHost.h"

#include "app/CursorSet.h"
#include "app/GameApp.h"
#include "app/GameClock.h"
#include "app/MainWnd.h"
#include "files/SaveFile.h"
#include "platform/MessageQueue.h"
#include "platform/PlatformBackend.h"
#include "platform/PlatformTypes.h"
#include "platform/VirtualKeys.h"
#include "sound/AudioSystem.h"

namespace {

// Answers the script engine's requests by passing them to the application's global objects.
// Settings are not cached here: GetSetting reads them from their owners at each call, and
// SetSetting writes straight to those it supports. The main window, its sound and cursor parts and
// the platform backend can be absent, so they are tested before use; a query then gives 0 and a
// command does nothing. GetSoundManager does this test for sound.
CSoundManager* GetSoundManager() {
  if (!g_mainWnd || !g_mainWnd->m_audioSystem) return nullptr;
  return g_mainWnd->m_audioSystem->GetSoundManager();
}

}  // namespace

CMainWndScriptHost::CMainWndScriptHost()
    : CScenarioArchiveHost(g_theApp.m_scenarioFolder, g_theApp.m_scenarioArchiveName) {}

// Builds the path from the current g_theApp values at each call. The two strings are simply
// joined, so the folder must bring its own trailing separator. The name is handed back even when
// opening fails.
bool CMainWndScriptHost::PrepareScenarioArchive(std::string& archiveName) {
  archiveName = g_theApp.m_scenarioArchiveName;
  return OpenScenarioArchive(g_theApp.m_scenarioFolder + g_theApp.m_scenarioArchiveName);
}

uint32_t CMainWndScriptHost::GetGameTime() { return g_gameClock.m_now; }

void CMainWndScriptHost::ShowMessage(const char* text, uint32_t flags) {
  if (g_mainWnd) g_mainWnd->ShowMessage(text, flags);
}

// Only posts the message; nothing is closed within this call.
void CMainWndScriptHost::PostClose() { PostAppMessage(kMsgClose); }

std::string CMainWndScriptHost::GetStartScenario() { return g_theApp.m_startScenario; }

int32_t CMainWndScriptHost::GetSetting(ScriptSetting setting) {
  // The enum value itself is the array index, with no offset subtracted. The twelve switches must
  // therefore stay consecutive in ScriptSetting, and renumbering them would select other elements.
  int i = int(setting);
  if (i >= int(ScriptSetting::OptionSwitch1) && i <= int(ScriptSetting::OptionSwitch12))
    return int32_t(g_theApp.m_optionSwitches[i]);
  // Effect speed and the two option variables come from the save file's header in memory, not from
  // g_theApp. SetSetting has no case for them, so scripts can read but not change them through
  // this pair.
  const SaveFileHeader& header = g_saveFile.m_header;
  switch (setting) {
    case ScriptSetting::VoiceEnabled: return int32_t(g_theApp.m_voiceEnabled);
    case ScriptSetting::VoiceMode: return g_theApp.m_voiceMode;
    case ScriptSetting::EffectsEnabled: return int32_t(g_theApp.m_effectsEnabled);
    case ScriptSetting::FullScreen: return g_theApp.m_fullScreen;
    case ScriptSetting::Language: return g_language;
    case ScriptSetting::MenuLoadSaveAllowed: return g_theApp.m_menuLoadSaveAllowed;
    case ScriptSetting::BacklogRecording: return g_theApp.m_backlogRecording;
    case ScriptSetting::RightClickHidesText: return g_theApp.m_rightClickHidesText;
    case ScriptSetting::CaptureSaveText: return g_theApp.m_captureSaveText;
    case ScriptSetting::FrameVariant: return g_theApp.m_frameVariant;
    case ScriptSetting::BacklogAllowed: return g_mainWnd ? g_mainWnd->m_backlogAllowed : 0;
    case ScriptSetting::VoiceArchiveExists: return g_theApp.VoiceArchiveExists() ? 1 : 0;
    case ScriptSetting::HasSound: return GetSoundManager() ? 1 : 0;
    case ScriptSetting::EffectSpeed: return header.effectSpeed;
    case ScriptSetting::OptionVar19: return header.optionVar19;
    case ScriptSetting::OptionVar43: return header.optionVar43;
    case ScriptSetting::MsgWndVisibility: return GetMsgWndVisibility();
    case ScriptSetting::CtrlDown:
    case ScriptSetting::ShiftDown: {
      // Both keys share this branch and differ only in the key code; without a backend they count
      // as not pressed.
      CPlatformBackend* p = GetPlatform();
      return p && p->IsKeyDown(setting == ScriptSetting::CtrlDown ? VK_CONTROL : VK_SHIFT) ? 1 : 0;
    }
    // [display: message-window length, scroll-box state and frame movie once it exists]
    default: return 0;
  }
}

// Settings without a case here, such as FullScreen or Language, are silently ignored.
void CMainWndScriptHost::SetSetting(ScriptSetting setting, int32_t value) {
  int i = int(setting);
  if (i >= int(ScriptSetting::OptionSwitch1) && i <= int(ScriptSetting::OptionSwitch12)) {
    // Switches keep all 32 bits, whereas the uint8_t casts below keep only the low 8: a VoiceMode
    // of 300 is stored as 44.
    g_theApp.m_optionSwitches[i] = uint32_t(value);
    return;
  }
  switch (setting) {
    case ScriptSetting::VoiceEnabled: g_theApp.m_voiceEnabled = uint32_t(value); break;
    case ScriptSetting::VoiceMode: g_theApp.m_voiceMode = uint8_t(value); break;
    case ScriptSetting::MenuLoadSaveAllowed: g_theApp.m_menuLoadSaveAllowed = uint8_t(value); break;
    case ScriptSetting::BacklogRecording: g_theApp.m_backlogRecording = uint8_t(value); break;
    case ScriptSetting::RightClickHidesText: g_theApp.m_rightClickHidesText = uint8_t(value); break;
    case ScriptSetting::CaptureSaveText: g_theApp.m_captureSaveText = uint8_t(value); break;
    case ScriptSetting::FrameVariant: g_theApp.m_frameVariant = uint8_t(value); break;
    case ScriptSetting::BacklogAllowed:
      // Without a main window the value is lost, and GetSetting goes on answering 0.
      if (g_mainWnd) g_mainWnd->m_backlogAllowed = uint8_t(value);
      break;
    // [display: message-window length (op 76) once it exists]
    default: break;
  }
}

void CMainWndScriptHost::StopChannel(int channel, bool release) {
  if (CSoundManager* sound = GetSoundManager()) sound->StopChannel(channel, release ? 1 : 0);
}

void CMainWndScriptHost::ClearCursorOverride() {
  // The cursor set is tested separately because the window can exist without one.
  if (g_mainWnd && g_mainWnd->m_cursorSet) g_mainWnd->m_cursorSet->ClearOverride();
}

void CMainWndScriptHost::SlideMsgWnd(int direction) {
  if (g_mainWnd) g_mainWnd->SlideMsgWnd(direction);
}
