/*
 * Carries the script engine's sound requests to the main window's sound manager, audio system, CD
 * player and mixer, and keeps levels and enable flags in the application object. Each of those
 * devices may be absent: commands are then dropped, and questions get false, zero or a no-sound
 * state. The objects are looked up in the window at every call, so nothing is cached here. Loading
 * takes a file from one of the window's archive sets, hands it to the sound code and closes it
 * again; playing, fading and stopping then refer to the channel number.
 */
#include "app/MainWndScriptSound.h"

#include <algorithm>

#include "app/CursorSet.h"
#include "app/GameApp.h"
#include "app/MainWnd.h"
#include "files/ArchiveSet.h"
#include "platform/PlatformBackend.h"
#include "platform/VirtualKeys.h"
#include "sound/AudioSystem.h"
#include "sound/CdAudio.h"
#include "sound/Mixer.h"

namespace {

// Used twice by RestartOutput, which therefore holds its caller for about 600 ms besides the
// reopening itself.
constexpr uint32_t kOutputSettleMs = 300;

// Blocks the calling thread. Without a platform backend it returns at once.
void Sleep(uint32_t ms) {
  if (CPlatformBackend* p = GetPlatform()) p->SleepMs(ms);
}

}  // namespace

bool CMainWndScriptSound::HasSoundManager() { return m_window.GetSoundManager() != nullptr; }

// Goes to the audio system itself, and a missing one is reported as the ordinary no-sound state,
// so callers need no separate case for it.
uint8_t CMainWndScriptSound::GetAcmState() {
  return m_window.m_audioSystem ? m_window.m_audioSystem->GetAcmState() : kAudioStateNoSound;
}

// Reads the level fields, which are separate from the master percentages SetMasterPercent writes:
// changing a percentage does not change what is returned here. The final 0 answers a value outside
// the three classes.
uint8_t CMainWndScriptSound::GetLevel(ScriptSoundClass c) {
  switch (c) {
    case ScriptSoundClass::Voice: return g_theApp.m_voiceLevel;
    case ScriptSoundClass::Music: return g_theApp.m_musicLevel;
    case ScriptSoundClass::Effect: return g_theApp.m_effectLevel;
  }
  return 0;
}

void CMainWndScriptSound::SetMasterPercent(ScriptSoundClass c, uint32_t percent) {
  // The limit is applied before the narrowing. 300 becomes 100; cast to a byte first, it would
  // have wrapped to 44 and passed the limit.
  uint8_t p = static_cast<uint8_t>(std::min<uint32_t>(percent, 100));
  switch (c) {
    case ScriptSoundClass::Voice: g_theApp.m_voiceMasterPercent = p; break;
    case ScriptSoundClass::Music: g_theApp.m_musicMasterPercent = p; break;
    case ScriptSoundClass::Effect: g_theApp.m_effectMasterPercent = p; break;
  }
}

bool CMainWndScriptSound::IsMusicEnabled() { return g_theApp.m_musicEnabled != 0; }
bool CMainWndScriptSound::IsVoiceEnabled() { return g_theApp.m_voiceEnabled != 0; }
bool CMainWndScriptSound::HasVoiceData() { return g_theApp.m_voiceDataPresent != 0; }

bool CMainWndScriptSound::IsCtrlDown() {
  CPlatformBackend* p = GetPlatform();
  return p && p->IsKeyDown(VK_CONTROL);
}

// False stands for a missing sound manager or archive, a piece that cannot be opened, and a failed
// load alike.
bool CMainWndScriptSound::LoadMusic(const std::string& name) {
  CSoundManager* sound = m_window.GetSoundManager();
  CArchiveSet* music = m_window.m_musicArchive;
  if (!sound || !music) return false;
  CFile* file = music->OpenFileObject(name.c_str());
  if (!file) return false;
  // The stream reads through handles of its own; the file object only names the piece.
  bool ok = sound->LoadChannel(file, music->GetSize(), 33, name.c_str());
  // The result is held in ok so that the archive's file is closed after a failed load as well as a
  // good one.
  music->CloseFile();
  return ok;
}

void CMainWndScriptSound::CloseMusicFile() {
  if (m_window.m_musicArchive) m_window.m_musicArchive->CloseFile();
}

// Three results: -1 when nothing could be tried because the archive, the audio system or the file
// is missing, 0 when the file opened but did not load, and 1 when it loaded.
int CMainWndScriptSound::LoadChannelFile(const std::string& name, int channel) {
  // Channel 32 reads from the voice archive and any other number from the effect archive, so the
  // channel also decides where the name is looked up.
  CArchiveSet* set = channel == 32 ? m_window.m_voiceArchive : m_window.m_effectArchive;
  if (!set || !m_window.m_audioSystem) return -1;
  CFile* file = set->OpenFileObject(name.c_str());
  if (!file) return -1;
  int32_t loaded = m_window.m_audioSystem->LoadSound(file, set->GetSize(), channel);
  set->CloseFile();
  return loaded == 1 ? 1 : 0;
}

void CMainWndScriptSound::Play(int channel, bool loop, bool wait) {
  if (CSoundManager* s = m_window.GetSoundManager()) s->Play(channel, loop ? 1 : 0, wait ? 1 : 0);
}

void CMainWndScriptSound::StopChannel(int channel, bool release) {
  if (CSoundManager* s = m_window.GetSoundManager()) s->StopChannel(channel, release ? 1 : 0);
}

void CMainWndScriptSound::ReleaseChannel(int channel) {
  if (CSoundManager* s = m_window.GetSoundManager()) s->ReleaseChannel(channel);
}

// False also when there is no sound manager, so the caller can tell that no fade was begun.
bool CMainWndScriptSound::FadeOutChannel(int channel, uint32_t ms) {
  CSoundManager* s = m_window.GetSoundManager();
  return s && s->FadeOutChannel(channel, ms);
}

bool CMainWndScriptSound::FadeInChannel(int channel, uint32_t ms) {
  CSoundManager* s = m_window.GetSoundManager();
  return s && s->FadeInChannel(channel, ms);
}

void CMainWndScriptSound::SetChannelVolume(int channel, uint8_t level) {
  if (CSoundManager* s = m_window.GetSoundManager()) s->SetChannelVolume(channel, level);
}

void CMainWndScriptSound::SetMusicMute(bool mute) {
  if (CSoundManager* s = m_window.GetSoundManager()) s->SetMusicMute(mute ? 1 : 0);
}

bool CMainWndScriptSound::IsPlaying(int channel) {
  CSoundManager* s = m_window.GetSoundManager();
  return s && s->IsPlaying(channel);
}

bool CMainWndScriptSound::IsAnyPlaying() {
  CSoundManager* s = m_window.GetSoundManager();
  return s && s->IsAnyPlaying();
}

uint32_t CMainWndScriptSound::GetPlayPosition(int channel) {
  CSoundManager* s = m_window.GetSoundManager();
  return s ? s->GetPlayPosition(channel) : 0;
}

void CMainWndScriptSound::PlayEffect(const std::string& name, bool loop, uint32_t fadeMs) {
  if (CSoundManager* s = m_window.GetSoundManager()) s->PlayEffect(name.c_str(), loop ? 1 : 0, fadeMs);
}

// An empty name addresses all effects at once; otherwise only the named one is stopped. The fade
// time is passed on in both cases.
void CMainWndScriptSound::StopEffect(const std::string& name, uint32_t fadeMs) {
  CSoundManager* s = m_window.GetSoundManager();
  if (!s) return;
  if (name.empty())
    s->StopAllEffects(fadeMs);
  else
    s->StopEffect(name.c_str(), fadeMs);
}

void CMainWndScriptSound::PlayVoice(const std::string& name) {
  if (CSoundManager* s = m_window.GetSoundManager()) s->PlayVoice(name.c_str());
}

void CMainWndScriptSound::RestoreGameSound(int32_t fadeMs) {
  // Negative times are raised to 0 before the conversion to unsigned; -1 would otherwise turn into
  // a fade of 4294967295 ms, nearly 50 days.
  if (CSoundManager* s = m_window.GetSoundManager()) s->RestoreSoundState(uint32_t(std::max(fadeMs, 0)));
}

uint32_t CMainWndScriptSound::GetSampleRate() {
  CSoundManager* s = m_window.GetSoundManager();
  return s ? s->GetSampleRate() : 0;
}

// The rate is given to Init, so the output has to be shut down and opened anew for it to change.
// Without a sound manager it returns before the first wait.
void CMainWndScriptSound::RestartOutput(uint32_t rate) {
  CSoundManager* s = m_window.GetSoundManager();
  if (!s) return;
  // The output is given a moment to drain and to settle around the reopening.
  Sleep(kOutputSettleMs);
  s->Shutdown();
  Sleep(kOutputSettleMs);
  s->Init(rate);
}

// Sets the override kind, which is separate from the default kind that the click wait service sets
// on the same cursor set.
void CMainWndScriptSound::ShowVoiceCursor() {
  if (m_window.m_cursorSet) m_window.m_cursorSet->SetOverrideKind(1);
}

// Tells whether the window has a CD player object, not whether anything is playing; CdIsPlaying
// answers that.
bool CMainWndScriptSound::HasCd() { return m_window.m_cdAudio != nullptr; }

void CMainWndScriptSound::CdSetOptions(uint32_t a, uint32_t b) {
  if (m_window.m_cdAudio) m_window.m_cdAudio->SetOptions(a, b);
}

void CMainWndScriptSound::CdSetTrack(int32_t track, bool loop) {
  if (m_window.m_cdAudio) m_window.m_cdAudio->SetTrack(track, loop ? 1 : 0);
}

void CMainWndScriptSound::CdPlay() {
  if (m_window.m_cdAudio) m_window.m_cdAudio->Play();
}

void CMainWndScriptSound::CdStopAndClose() {
  if (m_window.m_cdAudio) m_window.m_cdAudio->StopAndClose();
}

void CMainWndScriptSound::CdFadeOut(uint32_t ms) {
  if (m_window.m_cdAudio) m_window.m_cdAudio->FadeOut(ms);
}

void CMainWndScriptSound::CdFadeIn(uint32_t ms) {
  if (m_window.m_cdAudio) m_window.m_cdAudio->FadeIn(ms);
}

bool CMainWndScriptSound::CdIsPlaying() {
  return m_window.m_cdAudio && m_window.m_cdAudio->IsPlaying();
}

uint32_t CMainWndScriptSound::CdGetPosition() {
  // Starts at 0 so that a missing CD player gives a defined position. Only this output is asked
  // for; the null arguments decline the rest.
  uint32_t ms = 0;
  if (m_window.m_cdAudio) m_window.m_cdAudio->GetPosition(0, &ms, nullptr, nullptr, nullptr, nullptr);
  return ms;
}

// Acts on the window's mixer, whereas SetChannelVolume goes to a single channel of the sound
// manager. Neither call updates the levels GetLevel returns.
void CMainWndScriptSound::MixerSetLevel(int line, uint8_t level) {
  if (m_window.m_mixer) m_window.m_mixer->SetLevel(line, level);
}

void CMainWndScriptSound::MixerSetCdMute(bool mute) {
  if (m_window.m_mixer) m_window.m_mixer->SetCdMute(mute ? 1 : 0);
}
