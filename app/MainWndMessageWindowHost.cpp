// The message window's host over the application object, the main window, the game clock, the
// input state, the save file and the script engine.
#include "app/MainWndMessageWindowHost.h"

#include <cstring>

#include "app/CursorSet.h"
#include "app/GameApp.h"
#include "app/GameClock.h"
#include "app/InputState.h"
#include "app/MainWnd.h"
#include "files/SaveFile.h"
#include "saves/GameSaves.h"
#include "graphics/Display.h"
#include "graphics/ImageArchive.h"
#include "platform/MessageQueue.h"
#include "platform/PlatformBackend.h"
#include "platform/VirtualKeys.h"
#include "script/ReadFlagSets.h"
#include "script/ScriptEngine.h"
#include "script/ScriptVars.h"
#include "sound/AudioSystem.h"
#include "sound/SoundManager.h"

namespace {

// Looks through both levels, the audio system and then its manager, so callers test one pointer
// for either being missing. The sound queries below then answer false and the stop request does
// nothing.
CSoundManager* SoundManagerOf(CMainWnd* window) {
  return window->m_audioSystem ? window->m_audioSystem->GetSoundManager() : nullptr;
}

}  // namespace

uint32_t CMainWndMessageWindowHost::GetGameTime() { return g_gameClock.m_now; }

// Asks the platform directly, while the two mouse button queries below read g_input. The sources
// are separate, so a missing g_input does not affect this answer, and a missing platform does not
// affect theirs.
bool CMainWndMessageWindowHost::IsCtrlDown() {
  CPlatformBackend* p = GetPlatform();
  return p && p->IsKeyDown(VK_CONTROL);
}

bool CMainWndMessageWindowHost::IsLeftButtonDown() { return g_input && g_input->IsPressed(VK_LBUTTON); }

bool CMainWndMessageWindowHost::IsRightButtonDown() { return g_input && g_input->IsPressed(VK_RBUTTON); }

// Without a platform the answer is the point 0, 0, which a caller cannot tell from a cursor really
// standing in that corner.
SurfacePoint CMainWndMessageWindowHost::GetCursorPos() {
  CPlatformBackend* p = GetPlatform();
  if (!p) return {0, 0};
  PlatformPoint pt = p->GetCursorPos();
  return {pt.x, pt.y};
}

bool CMainWndMessageWindowHost::IsSyntheticClick() { return m_window->m_syntheticClick != 0; }

int32_t CMainWndMessageWindowHost::GetTextSpeed() { return g_theApp.m_textSpeed; }

bool CMainWndMessageWindowHost::IsBacklogRecording() { return g_theApp.m_backlogRecording != 0; }

bool CMainWndMessageWindowHost::IsCaptureSaveText() { return g_theApp.m_captureSaveText != 0; }

int32_t CMainWndMessageWindowHost::GetVoiceMode() { return g_theApp.m_voiceMode; }

int32_t CMainWndMessageWindowHost::GetFrameVariant() { return g_theApp.m_frameVariant; }

// Read from the save file's header, unlike the text speed, voice mode and frame variant above,
// which come from the application object.
int32_t CMainWndMessageWindowHost::GetEffectSpeed() { return g_saveFile.m_header.effectSpeed; }

// Character numbers 0 to 254 index the header's flags. Anything else gives 0 before the array is
// touched: 254 reads its entry, while 255 and -1 both return no flags.
uint8_t CMainWndMessageWindowHost::GetVoiceFlags(int32_t character) {
  if (character < 0 || character >= 255) return 0;
  return g_saveFile.m_header.voiceFlags[character];
}

// The engine pointer is read from the window again on each call and not kept here, so a change of
// engine is picked up at once. With no engine nothing counts as skipping.
bool CMainWndMessageWindowHost::IsSkipping(bool plain) {
  CScriptEngine* e = m_window->m_scriptEngine;
  return e && e->IsSkipping(plain);
}

bool CMainWndMessageWindowHost::IsSkippingReadText(bool plain) {
  CScriptEngine* e = m_window->m_scriptEngine;
  return e && e->IsSkippingReadText(plain);
}

uint8_t CMainWndMessageWindowHost::GetModeBits() {
  CScriptEngine* e = m_window->m_scriptEngine;
  return e ? e->GetModeBits() : 0;
}

// Without an engine the bits are dropped, and GetModeBits goes on returning 0.
void CMainWndMessageWindowHost::SetModeBits(uint8_t bits) {
  if (CScriptEngine* e = m_window->m_scriptEngine) e->SetModeBits(bits);
}

bool CMainWndMessageWindowHost::IsAutoMode() {
  CScriptEngine* e = m_window->m_scriptEngine;
  return e && e->IsAutoMode();
}

// A missing engine reports 0, so a caller cannot tell it from an engine whose state is 0.
int32_t CMainWndMessageWindowHost::GetEngineState() {
  CScriptEngine* e = m_window->m_scriptEngine;
  return e ? e->GetState() : 0;
}

bool CMainWndMessageWindowHost::HasReadSets() {
  CScriptEngine* e = m_window->m_scriptEngine;
  return e && e->GetReadSets();
}

// The bit is chosen by the engine's m_messageId at the moment of the call, the same field
// SetMessageRead uses. Test before marking, and before the id moves on, or the answer is about
// another message. Without an engine or read sets the message counts as unread.
bool CMainWndMessageWindowHost::TestMessageRead() {
  CScriptEngine* e = m_window->m_scriptEngine;
  return e && e->GetReadSets() && e->GetReadSets()->TestCurrentBit(e->m_messageId);
}

void CMainWndMessageWindowHost::SetMessageRead() {
  CScriptEngine* e = m_window->m_scriptEngine;
  if (e && e->GetReadSets()) e->GetReadSets()->SetCurrentBit(e->m_messageId);
}

void CMainWndMessageWindowHost::EndInstruction() {
  if (CScriptEngine* e = m_window->m_scriptEngine) e->EndInstruction();
}

void CMainWndMessageWindowHost::SetRunEnabled(uint8_t on) {
  if (CScriptEngine* e = m_window->m_scriptEngine) e->SetRunEnabled(on);
}

int32_t CMainWndMessageWindowHost::GetVariable(int32_t index) {
  CScriptEngine* e = m_window->m_scriptEngine;
  // The conditional binds more loosely than the && before it, so both the engine and its variables
  // are checked before Get runs. The index is passed on as it is, with no range check here.
  return e && e->GetVars() ? e->GetVars()->Get(index) : 0;
}

void CMainWndMessageWindowHost::SetVariable(int32_t index, int32_t value) {
  CScriptEngine* e = m_window->m_scriptEngine;
  if (e && e->GetVars()) e->GetVars()->Set(index, value);
}

uint32_t CMainWndMessageWindowHost::Random() {
  CScriptEngine* e = m_window->m_scriptEngine;
  return e ? e->GetRandom().Next() : 0;
}

// Resolves the word against the engine's variables and hands over the generator from GetRandom,
// the one Random draws from. Unlike Random, it needs the variables too, and gives 0 if they are
// missing.
int32_t CMainWndMessageWindowHost::EvaluateValue(uint32_t word) {
  CScriptEngine* e = m_window->m_scriptEngine;
  if (!e || !e->GetVars()) return 0;
  return ScriptValueWord{word}.Resolve(*e->GetVars(), e->GetRandom());
}

void CMainWndMessageWindowHost::SetSaveTitle(const char* text) {
  // A null text is stored as an empty title, so the null pointer itself never reaches the
  // assignment.
  if (CScriptEngine* e = m_window->m_scriptEngine) e->m_saveTitle = text ? text : "";
}

void CMainWndMessageWindowHost::SetSaveSubtitle(const char* text) {
  if (CScriptEngine* e = m_window->m_scriptEngine) e->m_saveSubtitle = text ? text : "";
}

void CMainWndMessageWindowHost::PlayVoice(const char* name) {
  // The script's voice call adds the default extension and passes over voices while skipping.
  if (CScriptEngine* e = m_window->m_scriptEngine) e->PlayVoice(name ? name : "");
}

bool CMainWndMessageWindowHost::HasSoundManager() { return SoundManagerOf(m_window) != nullptr; }

// Asks about the same channel that StopVoiceChannel stops; both must keep using the engine's
// constant, or a stopped voice could still be reported as playing.
bool CMainWndMessageWindowHost::IsVoicePlaying() {
  CSoundManager* s = SoundManagerOf(m_window);
  return s && s->IsPlaying(CScriptEngine::kVoiceChannel);
}

bool CMainWndMessageWindowHost::IsWaitSoundPlaying() {
  CSoundManager* s = SoundManagerOf(m_window);
  return s && s->IsWaitSoundPlaying();
}

void CMainWndMessageWindowHost::StopVoiceChannel() {
  if (CSoundManager* s = SoundManagerOf(m_window)) s->StopChannel(CScriptEngine::kVoiceChannel, 0);
}

void CMainWndMessageWindowHost::SetCursorOverride(int32_t kind) {
  if (m_window->m_cursorSet) m_window->m_cursorSet->SetOverrideKind(kind);
}

void CMainWndMessageWindowHost::ClearCursorOverride() {
  if (m_window->m_cursorSet) m_window->m_cursorSet->ClearOverride();
}

void CMainWndMessageWindowHost::RestoreCursor() {
  if (m_window->m_cursorSet) m_window->m_cursorSet->Restore();
}

bool CMainWndMessageWindowHost::IsAnyScreenOpen() { return m_window->IsAnyScreenOpen(); }

void CMainWndMessageWindowHost::OnAdvanceClick() { m_window->OnAdvanceClick(); }

void CMainWndMessageWindowHost::SetDisplayTextStyle(int32_t bold, int32_t italic) {
  if (m_window->m_display) m_window->m_display->SetTextStyle(bold, italic);
}

// The caller owns the returned surface. It is null when the window has no image archive, so the
// result must be tested before use.
std::unique_ptr<CDibSurface> CMainWndMessageWindowHost::LoadSurface(const char* name, bool quiet) {
  CImageArchive* archive = m_window->m_imageArchive;
  return archive ? archive->LoadSurface(name, quiet) : nullptr;
}

void CMainWndMessageWindowHost::RepaintNow(const SurfaceRect& rect) {
  // The four values are edges, not a position and a size: a rectangle from 10, 20 to 110, 70
  // covers 100 by 50.
  PlatformRect r{rect.left, rect.top, rect.right, rect.bottom};
  m_window->RepaintNow(&r, false);
}

// This flag belongs to the application object and is independent of the window's separate load and
// save flags below. Nothing here combines them, so a caller that needs both conditions must ask
// for both.
bool CMainWndMessageWindowHost::IsSaveLoadPermitted() { return g_theApp.m_menuLoadSaveAllowed != 0; }

bool CMainWndMessageWindowHost::IsLoadAllowed() { return m_window->m_loadAllowed != 0; }

bool CMainWndMessageWindowHost::IsSaveAllowed() { return m_window->m_saveAllowed != 0; }

int32_t CMainWndMessageWindowHost::GetSkipMode() { return g_saveFile.m_header.skipMode; }

bool CMainWndMessageWindowHost::IsCtrlSkip() {
  CScriptEngine* e = m_window->m_scriptEngine;
  return e && e->m_ctrlSkip;
}

bool CMainWndMessageWindowHost::IsShiftSkip() {
  CScriptEngine* e = m_window->m_scriptEngine;
  return e && e->m_shiftSkip;
}

// Only the exact value 1 counts as on; a switch holding 0, 2 or any other number answers false.
bool CMainWndMessageWindowHost::IsClickStopsSkip() { return g_theApp.m_optionSwitches[11] == 1; }

void CMainWndMessageWindowHost::SendCommand(uint32_t id) { m_window->OnCommand(id); }

// Closing is posted as a message, whereas SendCommand calls the window's command handler directly
// and returns after it has run.
void CMainWndMessageWindowHost::PostClose() { PostAppMessage(kMsgClose); }

bool CMainWndMessageWindowHost::IsKeyHeld() {
  // Any key of the keyboard (the mouse buttons have the codes below 8).
  if (!g_input) return false;
  // Tests codes 8 to 255 and stops at the first one pressed. Starting lower would make a held
  // mouse button count as a key.
  for (uint32_t vk = 8; vk < 256; ++vk)
    if (g_input->IsPressed(vk)) return true;
  return false;
}

void CMainWndMessageWindowHost::SetClickLatch() {
  if (CScriptEngine* e = m_window->m_scriptEngine) e->SetClickLatch();
}

void CMainWndMessageWindowHost::CaptureGameSoundState() {
  if (m_window->m_gameSaves) m_window->m_gameSaves->CaptureGameSoundState();
}
