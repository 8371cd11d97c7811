// What the frame-movie player takes from its owner: the image archive its files come from, the
// sound manager and the effect settings its sound commands play with, the script's channel
// bookkeeping, and two clocks (the game clock and the one decodes are timed on).
// (Seam style: see graphics/DisplayWindow.h.)
#pragma once

#include <cstdint>

class CArchiveSetBase;
class CSoundManager;

class CMovieHost {
 public:
  virtual ~CMovieHost() = default;

  // The archive set movie files are read from (null: none).
  virtual CArchiveSetBase* GetImageArchive() = 0;
  // The sound manager (null without sound).
  virtual CSoundManager* GetSoundManager() = 0;
  virtual bool AreEffectsEnabled() = 0;
  virtual uint8_t GetEffectLevel() = 0;  // 0-255
  // The script's state byte of an effect channel (2 looping, 4 playing once).
  virtual void SetScriptChannelState(int channel, uint8_t state) = 0;
  // No instruction waits for an effect channel any more.
  virtual void ClearAwaitedChannel() = 0;
  // The game clock, as the frame loop hands it to the movie's steps.
  virtual uint32_t GetGameTime() = 0;
  // A millisecond clock that moves while a frame decodes.
  virtual uint32_t GetDecodeClock() = 0;
};

// No owner: no files, no sound, both clocks at 0.
class CNoMovieHost : public CMovieHost {
 public:
  CArchiveSetBase* GetImageArchive() override { return nullptr; }
  CSoundManager* GetSoundManager() override { return nullptr; }
  bool AreEffectsEnabled() override { return false; }
  uint8_t GetEffectLevel() override { return 0; }
  void SetScriptChannelState(int, uint8_t) override {}
  void ClearAwaitedChannel() override {}
  uint32_t GetGameTime() override { return 0; }
  uint32_t GetDecodeClock() override { return 0; }
};
