// What the sound manager takes from its owner: the sound levels and master percentages of the
// settings, the clock its channel fades run on, and the script's per-channel bookkeeping.
#pragma once

#include <cstdint>

class CSoundHost {
 public:
  virtual ~CSoundHost() = default;

  virtual uint32_t GetEffectMasterPercent() const = 0;  // 0-100
  virtual uint32_t GetVoiceMasterPercent() const = 0;
  virtual uint32_t GetMusicMasterPercent() const = 0;
  virtual uint8_t GetEffectLevel() const = 0;  // 0-255
  virtual uint8_t GetVoiceLevel() const = 0;
  virtual uint8_t GetMusicLevel() const = 0;

  // Milliseconds on the time base that CSoundManager::UpdateFades is called with.
  virtual uint32_t GetTime() const = 0;
  // The script's state byte of a channel (0 idle) when a fade ends or finds nothing playing.
  virtual void SetScriptChannelState(int channel, uint8_t state) = 0;
  // Called as a channel fade-in starts: the first one after the window was activated again
  // waits 400 ms here.
  virtual void WaitResumeDelay() {}
};
