// The sound host of the running game: levels and master percentages from the application's
// settings, channel fades on the game clock, the resume delay of the main window.
#pragma once

#include "sound/SoundHost.h"

class CAppSoundHost : public CSoundHost {
 public:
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
};

// The one host of the program's sound manager.
CAppSoundHost* GetAppSoundHost();
