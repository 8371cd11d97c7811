// The sound subsystem's host in the running game: levels and master percentages from the
// application's settings, channel fades on the game clock, the script's channel states, the
// resume delay and the archive sets of the main window.
#pragma once

#include "sound/SoundHost.h"

class CMainWnd;

class CMainWndSoundHost : public CSoundHost {
 public:
  explicit CMainWndSoundHost(CMainWnd* window) : m_window(window) {}

  uint32_t GetEffectMasterPercent() const override;
  uint32_t GetVoiceMasterPercent() const override;
  uint32_t GetMusicMasterPercent() const override;
  uint8_t GetEffectLevel() const override;
  uint8_t GetVoiceLevel() const override;
  uint8_t GetMusicLevel() const override;
  // The game clock read now: platform time less the time spent inactive, the base the frame
  // tick hands to CSoundManager::UpdateFades.
  uint32_t GetTime() const override;
  void SetScriptChannelState(int channel, uint8_t state) override;
  void WaitResumeDelay() override;
  CArchiveSet* GetEffectArchive() const override;
  CArchiveSet* GetVoiceArchive() const override;
  CArchiveSet* GetMusicArchive() const override;

 private:
  CMainWnd* m_window;
};
