// What the sound subsystem takes from its owner: the sound levels and master percentages of the
// settings, the clock its channel fades run on, the script's per-channel bookkeeping, the resume
// delay after the window was activated again, and the archive sets the players read their files
// from. The main window's adapter lives in app/.
// (Seam style: see graphics/DisplayWindow.h.)
#pragma once

#include <cstdint>

class CArchiveSet;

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
  virtual void WaitResumeDelay() = 0;

  // The archive sets of effects, voices and music (null: none).
  virtual CArchiveSet* GetEffectArchive() const = 0;
  virtual CArchiveSet* GetVoiceArchive() const = 0;
  virtual CArchiveSet* GetMusicArchive() const = 0;
};

// No owner: levels 0, masters 100 %, the clock at 0, no archives; nothing is told or waited for.
class CNoSoundHost : public CSoundHost {
 public:
  uint32_t GetEffectMasterPercent() const override { return 100; }
  uint32_t GetVoiceMasterPercent() const override { return 100; }
  uint32_t GetMusicMasterPercent() const override { return 100; }
  uint8_t GetEffectLevel() const override { return 0; }
  uint8_t GetVoiceLevel() const override { return 0; }
  uint8_t GetMusicLevel() const override { return 0; }
  uint32_t GetTime() const override { return 0; }
  void SetScriptChannelState(int, uint8_t) override {}
  void WaitResumeDelay() override {}
  CArchiveSet* GetEffectArchive() const override { return nullptr; }
  CArchiveSet* GetVoiceArchive() const override { return nullptr; }
  CArchiveSet* GetMusicArchive() const override { return nullptr; }
};
