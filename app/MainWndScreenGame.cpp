/*
 * Passes requests to whatever holds the state: the window, g_theApp, the header of g_saveFile, or
 * the engine, display and sound manager reached through the window. Settings travel as snapshots:
 * a getter copies the fields into a struct, and the matching store method writes them back.
 * Nothing is cached here. The engine, display and sound manager are looked up again on each call,
 * so while one is absent its queries answer false or 0 and its commands do nothing.
 */
#include "app/MainWndScreenGame.h"

#include <cstring>

#include "app/GameApp.h"
#include "app/MainWnd.h"
#include "files/SaveFile.h"
#include "graphics/Display.h"
#include "platform/PlatformBackend.h"
#include "platform/VirtualKeys.h"
#include "script/ScriptEngine.h"
#include "sound/SoundManager.h"

void CMainWndScreenGame::SetSaveLoadAllowed(uint8_t saveAllowed, uint8_t loadAllowed) {
  m_window->m_saveAllowed = saveAllowed;
  m_window->m_loadAllowed = loadAllowed;
}

// Returns the window's own character buffer, not a copy. A later change of the picture name
// overwrites the text in place, so a caller that needs the old name must copy it.
const char* CMainWndScreenGame::GetImageName() { return m_window->m_imageName; }

ScreenAppSettings CMainWndScreenGame::GetAppSettings() {
  ScreenAppSettings s;
  s.fullScreen = g_theApp.m_fullScreen;
  s.textSpeed = g_theApp.m_textSpeed;
  s.effectsEnabled = g_theApp.m_effectsEnabled;
  s.musicEnabled = g_theApp.m_musicEnabled;
  s.voiceEnabled = g_theApp.m_voiceEnabled;
  s.effectLevel = g_theApp.m_effectLevel;
  s.musicLevel = g_theApp.m_musicLevel;
  s.voiceLevel = g_theApp.m_voiceLevel;
  s.displayCaps = g_theApp.m_displayCaps;
  s.voiceDataPresent = g_theApp.m_voiceDataPresent;
  return s;
}

// Three fields of the snapshot are not written back: fullScreen, displayCaps and voiceDataPresent.
// Changing fullScreen in the struct therefore has no effect here; the mode is switched through
// SetFullScreen.
void CMainWndScreenGame::StoreAppSettings(const ScreenAppSettings& s) {
  g_theApp.m_textSpeed = s.textSpeed;
  g_theApp.m_effectsEnabled = s.effectsEnabled;
  g_theApp.m_musicEnabled = s.musicEnabled;
  g_theApp.m_voiceEnabled = s.voiceEnabled;
  g_theApp.m_effectLevel = s.effectLevel;
  g_theApp.m_musicLevel = s.musicLevel;
  g_theApp.m_voiceLevel = s.voiceLevel;
}

void CMainWndScreenGame::SetFullScreen(uint8_t full) { m_window->SetFullScreen(full, 0); }

ScreenGameOptions CMainWndScreenGame::GetGameOptions() {
  const SaveFileHeader& h = g_saveFile.m_header;
  ScreenGameOptions o;
  o.autoAdvanceWait = h.autoAdvanceWait;
  o.effectSpeed = h.effectSpeed;
  o.optionVar43 = h.optionVar43;
  o.skipMode = h.skipMode;
  o.optionVar19 = h.optionVar19;
  o.quickWithoutConfirm = h.quickWithoutConfirm;
  // Both directions take the size from the destination array, so the two voiceFlags arrays must
  // have the same length, or one of the copies would read past its source.
  std::memcpy(o.voiceFlags, h.voiceFlags, sizeof o.voiceFlags);
  return o;
}

// Changes the header in memory; nothing here writes the file. Other adapters read the same header,
// so a stored effectSpeed shows up in the next CMainWndScreenWindow::GetEffectSpeed.
void CMainWndScreenGame::StoreGameOptions(const ScreenGameOptions& o) {
  SaveFileHeader& h = g_saveFile.m_header;
  h.autoAdvanceWait = o.autoAdvanceWait;
  h.effectSpeed = o.effectSpeed;
  h.optionVar43 = o.optionVar43;
  h.skipMode = o.skipMode;
  h.optionVar19 = o.optionVar19;
  h.quickWithoutConfirm = o.quickWithoutConfirm;
  std::memcpy(h.voiceFlags, o.voiceFlags, sizeof h.voiceFlags);
}

bool CMainWndScreenGame::GetTextDelayFlag() {
  return m_window->m_scriptEngine && m_window->m_scriptEngine->m_textDelayOn != 0;
}

void CMainWndScreenGame::SetTextDelay(int32_t ms) {
  if (CDisplay* d = m_window->m_display) d->MsgWndSetTextDelay(0, ms);
}

void CMainWndScreenGame::SetVariable(int32_t index, int32_t value) {
  if (CScriptEngine* e = m_window->m_scriptEngine) e->SetVariable(index, value);
}

bool CMainWndScreenGame::IsSkippingAll() {
  return m_window->m_scriptEngine && m_window->m_scriptEngine->IsSkipping(false);
}

uint8_t CMainWndScreenGame::GetModeBits() {
  return m_window->m_scriptEngine ? m_window->m_scriptEngine->GetModeBits() : 0;
}

void CMainWndScreenGame::SendCommand(uint32_t id) { m_window->OnCommand(id); }

bool CMainWndScreenGame::IsShiftDown() {
  CPlatformBackend* p = GetPlatform();
  return p && p->IsKeyDown(VK_SHIFT);
}

void CMainWndScreenGame::LayoutLog() {
  if (CDisplay* d = m_window->m_display) d->MsgWndLayoutLog();
}

int32_t CMainWndScreenGame::GetLogPageCount() {
  return m_window->m_display ? m_window->m_display->MsgWndGetLogPageCount() : 0;
}

void CMainWndScreenGame::GetLogPageVoice(int32_t page, char* out, size_t outSize) {
  // The text is emptied first, so that without a display the caller gets an empty string and not
  // leftover bytes. A null or zero-sized buffer is skipped.
  if (out && outSize) out[0] = 0;
  if (CDisplay* d = m_window->m_display) d->MsgWndGetLogPageVoice(page, out, outSize);
}

// Without a display, character keeps the caller's value, so it may be used only after a true
// result.
bool CMainWndScreenGame::GetLogPageCharacter(int32_t page, uint8_t& character) {
  return m_window->m_display && m_window->m_display->MsgWndGetLogPageCharacter(page, character);
}

bool CMainWndScreenGame::GetLoopFlag(int32_t channel) {
  CSoundManager* s = m_window->GetSoundManager();
  return s && s->GetLoopFlag(channel) != 0;
}

void CMainWndScreenGame::SuspendLoopingChannel(int32_t channel) {
  if (CSoundManager* s = m_window->GetSoundManager()) s->SuspendLoopingChannel(channel);
}

void CMainWndScreenGame::ResumeLoopingChannel(int32_t channel) {
  if (CSoundManager* s = m_window->GetSoundManager()) s->ResumeLoopingChannel(channel);
}

void CMainWndScreenGame::StopChannel(int32_t channel) {
  if (CSoundManager* s = m_window->GetSoundManager()) s->StopChannel(channel, 0);
}
