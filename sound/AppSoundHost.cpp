/*
 * Answers the sound manager's questions about volume and time from the global application, clock
 * and main window objects, and passes channel states on to the script engine. It keeps no state of
 * its own, so a changed setting shows at the next call.
 */
#include "sound/AppSoundHost.h"

#include "app/GameApp.h"
#include "app/GameClock.h"
#include "app/MainWnd.h"
#include "platform/PlatformBackend.h"
#include "script/ScriptEngine.h"

uint32_t CAppSoundHost::GetEffectMasterPercent() const { return g_theApp.m_effectMasterPercent; }
uint32_t CAppSoundHost::GetVoiceMasterPercent() const { return g_theApp.m_voiceMasterPercent; }
uint32_t CAppSoundHost::GetMusicMasterPercent() const { return g_theApp.m_musicMasterPercent; }
uint8_t CAppSoundHost::GetEffectLevel() const { return g_theApp.m_effectLevel; }
uint8_t CAppSoundHost::GetVoiceLevel() const { return g_theApp.m_voiceLevel; }
uint8_t CAppSoundHost::GetMusicLevel() const { return g_theApp.m_musicLevel; }

uint32_t CAppSoundHost::GetTime() const {
  // Time stands still during a pause; afterwards, platform time 10000 with 3000 ms paused gives
  // 7000.
  if (g_gameClock.m_paused) return g_gameClock.m_now;
  return PlatformTimeMs() - g_gameClock.m_pausedTotal;
}

void CAppSoundHost::SetScriptChannelState(int channel, uint8_t state) {
  if (g_mainWnd && g_mainWnd->m_scriptEngine)
    g_mainWnd->m_scriptEngine->SetChannelState(channel, state);
}

void CAppSoundHost::WaitResumeDelay() {
  if (!g_mainWnd || g_mainWnd->m_resumeDelay != 1) return;
  if (CPlatformBackend* p = GetPlatform()) p->SleepMs(400);
  // Clearing the flag makes the wait happen once for each time it is set.
  g_mainWnd->m_resumeDelay = 0;
}

CAppSoundHost* GetAppSoundHost() {
  static CAppSoundHost host;
  return &host;
}
