/*
 * Answers the sound code from the application settings, the game clock and the main window,
 * reading them anew on each call so that a changed level or archive is seen at once.
 */
#include "app/MainWndSoundHost.h"

#include "app/GameApp.h"
#include "app/GameClock.h"
#include "app/MainWnd.h"
#include "platform/PlatformBackend.h"
#include "script/ScriptEngine.h"

uint32_t CMainWndSoundHost::GetEffectMasterPercent() const { return g_theApp.m_effectMasterPercent; }
uint32_t CMainWndSoundHost::GetVoiceMasterPercent() const { return g_theApp.m_voiceMasterPercent; }
uint32_t CMainWndSoundHost::GetMusicMasterPercent() const { return g_theApp.m_musicMasterPercent; }
uint8_t CMainWndSoundHost::GetEffectLevel() const { return g_theApp.m_effectLevel; }
uint8_t CMainWndSoundHost::GetVoiceLevel() const { return g_theApp.m_voiceLevel; }
uint8_t CMainWndSoundHost::GetMusicLevel() const { return g_theApp.m_musicLevel; }

uint32_t CMainWndSoundHost::GetTime() const {
  // While paused the clock stands at m_now, so fades do not advance. Otherwise paused time is
  // taken off: platform time 10000 with 3000 paused gives 7000.
  if (g_gameClock.m_paused) return g_gameClock.m_now;
  return PlatformTimeMs() - g_gameClock.m_pausedTotal;
}

void CMainWndSoundHost::SetScriptChannelState(int channel, uint8_t state) {
  if (m_window->m_scriptEngine) m_window->m_scriptEngine->SetChannelState(channel, state);
}

void CMainWndSoundHost::WaitResumeDelay() {
  // A one-time delay: the calling thread sleeps 400 ms, then the flag is cleared so later calls
  // return at once. The flag is cleared even without a platform.
  if (m_window->m_resumeDelay != 1) return;
  if (CPlatformBackend* p = GetPlatform()) p->SleepMs(400);
  m_window->m_resumeDelay = 0;
}

CArchiveSet* CMainWndSoundHost::GetEffectArchive() const { return m_window->m_effectArchive; }
CArchiveSet* CMainWndSoundHost::GetVoiceArchive() const { return m_window->m_voiceArchive; }
CArchiveSet* CMainWndSoundHost::GetMusicArchive() const { return m_window->m_musicArchive; }
