/*
 * Carries out the requests of the screens and their manager on the parts of the main window. Each
 * adapter keeps just the window pointer and looks up the part it needs at the moment of the call,
 * so parts may come and go between calls. A missing part makes a query answer false, null, 0 or -1
 * and a command do nothing. The adapters share state through the window and the globals:
 * DisallowLoadAndSave clears the same permissions that IsLoadAllowed and IsSaveAllowed read and
 * that CMainWndScreenGame::SetSaveLoadAllowed sets.
 */
#include "app/MainWndScreenHost.h"

#include "app/CursorSet.h"
#include "app/GameApp.h"
#include "app/InputState.h"
#include "app/MainWnd.h"
#include "files/ArchiveSet.h"
#include "files/SaveFile.h"
#include "graphics/Display.h"
#include "graphics/ImageArchive.h"
#include "saves/GameSaves.h"
#include "platform/MessageQueue.h"
#include "platform/PlatformBackend.h"
#include "script/ScriptEngine.h"
#include "sound/AudioSystem.h"
#include "sound/DShowPlayer.h"
#include "sound/Mixer.h"
#include "sound/SoundManager.h"

// ---- display ----

std::unique_ptr<CDibSurface> CMainWndScreenDisplay::CaptureScreen() {
  return m_window->m_display ? m_window->m_display->CaptureScreen() : nullptr;
}

CDibSurface* CMainWndScreenDisplay::GetFrameSurface() {
  return m_window->m_display ? m_window->m_display->MsgWndGetFrameSurface() : nullptr;
}

CDibSurface* CMainWndScreenDisplay::GetVram(int32_t slot) {
  return m_window->m_display ? m_window->m_display->GetVram(slot) : nullptr;
}

std::unique_ptr<CDibSurface> CMainWndScreenDisplay::LoadPicture(const char* name) {
  return m_window->m_imageArchive ? m_window->m_imageArchive->LoadSurface(name, true) : nullptr;
}

std::unique_ptr<CDibSurface> CMainWndScreenDisplay::LoadPxm(const char* name) {
  return m_window->m_imageArchive ? m_window->m_imageArchive->LoadPxm(name) : nullptr;
}

bool CMainWndScreenDisplay::CrossfadeToScreen(const CDibSurface& source, CDibSurface& target,
                                              const SurfaceRect& srcRect, SurfacePoint dest, int32_t ms,
                                              bool noSkip) {
  CDisplay* display = m_window->m_display;
  // The crossfade draws nothing while the display shows nothing.
  if (!display || !display->m_shown) return false;
  // The source rectangle is handed over as a corner plus width and height, not as four edges.
  display->CrossfadeToScreenSurface(&source, &target, srcRect.left, srcRect.top, srcRect.Width(),
                                    srcRect.Height(), dest.x, dest.y, ms, noSkip ? 1 : 0);
  // True says that the crossfade was handed to the display; the call yields no result that is
  // looked at here.
  return true;
}

bool CMainWndScreenDisplay::DrawText(CDibSurface& surface, SurfacePoint at, const char* text,
                                     const ScreenTextStyle& style, SurfaceRect& outRect) {
  CDisplay* display = m_window->m_display;
  return display && display->DrawTextToSurfaceSimple(&surface, at.x, at.y, text, style.smooth, &outRect,
                                                     style.fontHeight, style.colour, style.bold);
}

bool CMainWndScreenDisplay::DrawLogPage(int32_t page, SurfacePoint at, CDibSurface& target,
                                        const LogPageStyle& style, SurfaceRect& outRect) {
  CDisplay* display = m_window->m_display;
  if (!display) return false;
  // Cleared so that no area from an earlier page remains if the draw call leaves it alone. Without
  // a display the method has already returned, and the caller's rectangle is unchanged.
  outRect = {};
  display->MsgWndDrawLogPage(page, at.x, at.y, &target, &outRect, style.nameHeight, style.textColour,
                             style.shadowColour, style.unused, style.lineSpacing);
  return true;
}

// ---- window ----

void CMainWndScreenWindow::RepaintNow(const SurfaceRect& rect) {
  // Right and bottom are passed as edges, not as sizes. The copy lives only until this method
  // returns.
  const PlatformRect r{rect.left, rect.top, rect.right, rect.bottom};
  m_window->RepaintNow(&r, false);
}

void CMainWndScreenWindow::ShowMessage(const char* textSjis) { m_window->ShowMessage(textSjis, 0); }

bool CMainWndScreenWindow::IsKeyPressed(uint32_t vk) { return g_input && g_input->IsPressed(vk); }

void CMainWndScreenWindow::ClearInput() {
  if (g_input) g_input->Clear();
}

uint8_t CMainWndScreenWindow::GetMenuAllowed() { return m_window->m_menuAllowed; }

void CMainWndScreenWindow::SetMenuAllowed(uint8_t allowed) { m_window->m_menuAllowed = allowed; }

int32_t CMainWndScreenWindow::GetCursorKind() {
  // Kinds are numbered from slot 14: shown slot 14 gives kind 0 and slot 16 gives kind 2, while a
  // slot below 14 gives a negative kind. A missing cursor set also answers 0, so 0 does not prove
  // that slot 14 is shown.
  return m_window->m_cursorSet ? m_window->m_cursorSet->m_shownSlot - 14 : 0;
}

void CMainWndScreenWindow::SetDefaultCursorKind(int32_t kind) {
  if (!m_window->m_cursorSet) return;
  // The kind is set before Restore, because Restore is given no kind and has to work from what the
  // cursor set already holds.
  m_window->m_cursorSet->SetDefaultKind(kind);
  m_window->m_cursorSet->Restore();
}

int32_t CMainWndScreenWindow::GetEffectSpeed() { return g_saveFile.m_header.effectSpeed; }

// ---- sound ----

bool CMainWndScreenSound::IsAvailable() { return m_window->GetSoundManager() != nullptr; }

void CMainWndScreenSound::ReleaseChannel(int32_t channel) {
  if (CSoundManager* s = m_window->GetSoundManager()) s->ReleaseChannel(channel);
}

bool CMainWndScreenSound::IsPlaying(int32_t channel) {
  CSoundManager* s = m_window->GetSoundManager();
  return s && s->IsPlaying(channel);
}

void CMainWndScreenSound::Play(int32_t channel, bool loop) {
  if (CSoundManager* s = m_window->GetSoundManager()) s->Play(channel, loop ? 1 : 0, 0);
}

void CMainWndScreenSound::SetChannelVolume(int32_t channel, uint8_t level) {
  if (CSoundManager* s = m_window->GetSoundManager()) s->SetChannelVolume(channel, level);
}

void CMainWndScreenSound::PlayResidentEffect(const char* name) {
  if (CSoundManager* s = m_window->GetSoundManager()) s->PlayResidentEffect(name);
}

// False has two meanings, effects not muted or no sound manager; IsAvailable tells them apart.
bool CMainWndScreenSound::IsEffectMuted() {
  CSoundManager* s = m_window->GetSoundManager();
  return s && s->GetEffectMute() != 0;
}

void CMainWndScreenSound::SetEffectMute(uint8_t mute) {
  if (CSoundManager* s = m_window->GetSoundManager()) s->SetEffectMute(mute);
}

void CMainWndScreenSound::SetMusicMute(uint8_t mute) {
  if (CSoundManager* s = m_window->GetSoundManager()) s->SetMusicMute(mute);
}

void CMainWndScreenSound::SetVoiceMute(uint8_t mute) {
  if (CSoundManager* s = m_window->GetSoundManager()) s->SetVoiceMute(mute);
}

// The CD line of the window's mixer (an absent mixer has no line and writes nothing).
void CMainWndScreenSound::SetCdLevel(uint8_t level) {
  if (m_window->m_mixer) m_window->m_mixer->SetLevel(CMixer::kCdGroup, level);
}

void CMainWndScreenSound::SetCdMute(uint8_t mute) {
  if (m_window->m_mixer) m_window->m_mixer->SetCdMute(mute);
}

// Loads one voice from the archive onto a channel. It returns -1 if the archive, the name or the
// audio system is missing or the file cannot be opened, and otherwise whatever LoadSound returns.
int32_t CMainWndScreenSound::LoadVoiceFile(const char* name, int32_t channel) {
  CArchiveSet* voices = m_window->m_voiceArchive;
  if (!voices || !name || !m_window->m_audioSystem) return -1;
  CFile* file = voices->OpenFileObject(name);
  if (!file) return -1;
  // GetSize takes no name and refers to the file just opened, so it must be asked between
  // OpenFileObject and CloseFile. The file object is not deleted here; it is given back through
  // the archive set, and only after LoadSound has returned.
  const int32_t result =
      m_window->m_audioSystem->LoadSound(file, voices->GetSize(), channel);
  voices->CloseFile();
  return result;
}

uint8_t CMainWndScreenSound::GetVoiceLevel() { return g_theApp.m_voiceLevel; }

int32_t CMainWndScreenSound::GetTestSoundCount() { return static_cast<int32_t>(g_theApp.m_testSoundCount); }

uint32_t CMainWndScreenSound::GetSystemTime() {
  // Without a platform the time stays at 0, so a caller that measures elapsed time sees none pass.
  CPlatformBackend* p = GetPlatform();
  return p ? p->GetTimeMs() : 0;
}

// ---- the manager's host ----

SurfacePoint CMainWndScreenManagerHost::GetCursorPos() {
  CPlatformBackend* p = GetPlatform();
  return p ? p->GetCursorPos() : SurfacePoint{};
}

void CMainWndScreenManagerHost::ResetClickState() {
  if (m_window->m_scriptEngine) m_window->m_scriptEngine->ResetClickState();
}

bool CMainWndScreenManagerHost::IsLoadAllowed() { return m_window->m_loadAllowed != 0; }

bool CMainWndScreenManagerHost::IsSaveAllowed() { return m_window->m_saveAllowed != 0; }

void CMainWndScreenManagerHost::DisallowLoadAndSave() {
  m_window->m_loadAllowed = 0;
  m_window->m_saveAllowed = 0;
}

bool CMainWndScreenManagerHost::IsSaveLoadSwitchOn() {
  CScriptEngine* e = m_window->m_scriptEngine;
  // Only the value 1 counts as on; a 2 would read as off, unlike the save and load permissions,
  // where anything but 0 is true.
  return e && e->m_saveInClickWait == 1;
}

bool CMainWndScreenManagerHost::LogHasTwoPages() {
  return m_window->m_display && m_window->m_display->MsgWndLogHasTwoPages();
}

bool CMainWndScreenManagerHost::IsQuickConfirmRequired() {
  // The sense is reversed: the header stores "without confirm", so 0 there means that the question
  // must be asked.
  return g_saveFile.m_header.quickWithoutConfirm == 0;
}

void CMainWndScreenManagerHost::SetVariable(int32_t index, int32_t value) {
  CScriptEngine* e = m_window->m_scriptEngine;
  // The index is checked against the variable table before the write, and the table itself is
  // checked for null first. An index that is not valid is dropped without any sign to the caller.
  if (e && e->GetVars() && e->GetVars()->IsValid(index)) e->SetVariable(index, value);
}

void CMainWndScreenManagerHost::SetWaitForRelease() {
  if (CScriptEngine* e = m_window->m_scriptEngine) e->m_waitArmed = 1;
}

// The close is queued as a message, so the calling screen code can return before it is handled.
void CMainWndScreenManagerHost::PostClose() { PostAppMessage(kMsgClose); }

void CMainWndScreenManagerHost::StopVoice() {
  // Stops channel 32 alone; channel 33, which the media fades use, is left as it is.
  if (CSoundManager* s = m_window->GetSoundManager()) s->StopChannel(32, 0);
}

void CMainWndScreenManagerHost::Pause(uint32_t ms) {
  // Blocks the calling thread for the whole time. StartTimer is the way to have something happen
  // later without holding the caller up.
  if (CPlatformBackend* p = GetPlatform()) p->SleepMs(ms);
}

// Hands fn over to the platform and returns the id that CancelTimer takes. Without a platform the
// result is 0 and fn is dropped without running, so nothing may depend on it for certain. Whatever
// fn captures must stay alive until it has run or the timer is cancelled.
uint32_t CMainWndScreenManagerHost::StartTimer(uint32_t ms, std::function<void()> fn) {
  CPlatformBackend* p = GetPlatform();
  return p ? p->StartOneShotTimer(ms, std::move(fn)) : 0;
}

void CMainWndScreenManagerHost::CancelTimer(uint32_t id) {
  if (CPlatformBackend* p = GetPlatform()) p->CancelTimer(id);
}

void CMainWndScreenManagerHost::PostMouseMove(SurfacePoint point) {
  // Packs the point into one value, y in the upper 16 bits and x in the lower: (300, 200) becomes
  // 200 * 65536 + 300 = 13107500, or 0x00C8012C. The masks keep a negative x from spilling into y:
  // x = -1 becomes 0xFFFF. The reader must therefore take each half as a signed 16-bit number.
  // Shifting as unsigned avoids overflow for a y whose top bit is set.
  PostAppMessage(kMsgMouseMove, 0,
                 static_cast<intptr_t>((static_cast<uint32_t>(point.y & 0xFFFF) << 16) |
                                       static_cast<uint32_t>(point.x & 0xFFFF)));
}

void CMainWndScreenManagerHost::ResetMsgWndHover(SurfacePoint point) { m_window->ResetMsgWndHover(point); }

void CMainWndScreenManagerHost::RepaintAll() { m_window->RepaintNow(nullptr, false); }

// ---- saved games ----

bool CMainWndScreenSaves::SlotExists(int32_t slot) {
  return m_window->m_gameSaves && m_window->m_gameSaves->SaveSlotExists(slot);
}

bool CMainWndScreenSaves::ReadSlotTime(int32_t slot, SlotSaveTime& out) {
  SaveTime t;
  if (!m_window->m_gameSaves || !m_window->m_gameSaves->ReadSlotTime(slot, &t)) return false;
  // The values are matched by position, with dayOfWeek before day, so this list must follow the
  // field order of SlotSaveTime. After a failed read, out is left untouched.
  out = {t.year, t.month, t.dayOfWeek, t.day, t.hour, t.minute, t.second, t.milliseconds};
  return true;
}

// No buffer size is passed on, so the caller's buffer must have room for everything ReadSlotText
// writes.
bool CMainWndScreenSaves::ReadSlotTexts(int32_t slot, uint8_t* out160) {
  return m_window->m_gameSaves && m_window->m_gameSaves->ReadSlotText(slot, out160);
}

// Returns the number of bytes read, which can be less than size. 0 covers missing saved games, a
// null buffer, a closed save file and a slot without a thumbnail offset.
size_t CMainWndScreenSaves::ReadSlotThumbnail(int32_t slot, uint8_t* out, size_t size) {
  CGameSaves* saves = m_window->m_gameSaves;
  if (!saves || !out || !g_saveFile.IsOpen()) return 0;
  // Field 4 is the position of the thumbnail's bitmap header in the save file; 0 means there is
  // none to read.
  const uint32_t info = saves->GetSlotFieldOffset(slot, 4);
  if (info == 0) return 0;
  // The pixels follow the thumbnail's 40-byte bitmap header.
  const uint64_t at = uint64_t{info} + (kSaveThumbnailPixelsAt - kSaveThumbnailInfoAt);
  // Reads at most one thumbnail, even into a larger buffer; a smaller buffer gets just the first
  // bytes of the pixels.
  const size_t n = size < kSaveThumbnailPixelSize ? size : kSaveThumbnailPixelSize;
  return g_saveFile.m_file.ReadAt(at, out, static_cast<uint32_t>(n));
}

bool CMainWndScreenSaves::SaveSlot(int32_t slot) {
  // Success is exactly 1; any other result of the save counts as a failure.
  return m_window->m_gameSaves && m_window->m_gameSaves->SaveSlot(slot, -1) == 1;
}

bool CMainWndScreenSaves::LoadSlot(int32_t slot) {
  return m_window->m_gameSaves && m_window->m_gameSaves->LoadSlotAndRefresh(slot);
}

int32_t CMainWndScreenSaves::FindLatestSlot() {
  return m_window->m_gameSaves ? m_window->m_gameSaves->FindLatestSaveSlot() : -1;
}

void CMainWndScreenSaves::CaptureGameSoundState() {
  if (m_window->m_gameSaves) m_window->m_gameSaves->CaptureGameSoundState();
}

// ---- the movie player ----

bool CMainWndScreenMovie::IsPlayerIdle() {
  // Without a player the answer is false, the same as while one is running, so a loop that waits
  // for true would never end if no player exists.
  return m_window->m_dshowPlayer && !m_window->m_dshowPlayer->IsRunning();
}
