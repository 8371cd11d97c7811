// The 41 numbered sound channels of the engine (0-31 effects, 32 voice, 33 music, 34-40 further
// static channels): loading, playing, stopping, volumes, mutes, linear fades and the sound part
// of a saved game. Static channels hold one sound in four rows so it can overlap itself.
#pragma once

#include <cstdint>

#include "platform/AudioDevice.h"
#include "platform/File.h"
#include "sound/SoundHost.h"
#include "sound/SoundSaveState.h"

class CSoundManager {
 public:
  static constexpr int kChannelCount = 41;
  static constexpr int kRowCount = 4;
  static constexpr int kVoiceChannel = 32;
  static constexpr int kMusicChannel = 33;

  explicit CSoundManager(CSoundHost* host);
  virtual ~CSoundManager();
  CSoundManager(const CSoundManager&) = delete;
  CSoundManager& operator=(const CSoundManager&) = delete;

  // Opens the output at `sampleRate` (16-bit stereo). 0 success, 1 no audio output can be
  // opened. May run again after Shutdown (an output-rate change).
  uint8_t Init(uint32_t sampleRate);
  // Stops and releases every channel and closes the output.
  void Shutdown();

  // Static buffers. CreateStaticBuffer makes row 0 from the data plus three duplicates.
  bool CreateStaticBuffer(int channel, const WaveFormat& format, const uint8_t* data,
                          uint32_t size);
  CAudioBuffer* CreateChannelBuffer(int channel, const WaveFormat& format, uint32_t size);
  void DuplicateChannelBuffer(int channel);
  // Copies `size` bytes into the start of `buffer`; the bytes written (0 on any failure).
  static uint32_t FillBuffer(CAudioBuffer* buffer, const uint8_t* data, uint32_t size);

  // Loads a RIFF WAVE image into a static channel (voice and music go to their players).
  bool LoadChannel(const uint8_t* data, uint32_t size, int channel, const char* name);
  // The same for `size` bytes from the file's current position (no more than it holds).
  bool LoadChannel(CFile* file, uint32_t size, int channel, const char* name);
  void Play(int channel, uint8_t loop, uint8_t wait);
  void StopChannel(int channel, uint8_t release);
  void StopAllChannels(uint8_t release);
  void ReleaseChannel(int channel);
  bool IsPlaying(int channel) const;
  bool IsAnyPlaying() const;
  bool IsWaitSoundPlaying() const;
  uint8_t GetLoopFlag(int channel) const;
  // The play cursor of the channel's current row in ms; 0 without a buffer.
  uint32_t GetPlayPosition(int channel) const;
  void SuspendLoopingChannel(int channel);
  void ResumeLoopingChannel(int channel);

  // Level 0-255, scaled by the channel class's master percentage.
  void SetChannelVolume(int channel, uint8_t level);
  bool FadeOutChannel(int channel, uint32_t ms);
  bool FadeInChannel(int channel, uint32_t ms);
  bool GetFadeOutFlag(int channel) const;
  bool GetFadeInFlag(int channel) const;
  // Steps every running fade to `now` (the host's time base).
  void UpdateFades(uint32_t now);
  void SetEffectMute(uint8_t mute);
  void SetMusicMute(uint8_t mute);
  void SetVoiceMute(uint8_t mute);
  void ReapplyVolumes();

  // Named effects and voices go to the effect and voice players.
  void PlayEffect(const char* name, uint8_t loop, uint32_t fadeMs);
  void PlayResidentEffect(const char* name);
  void StopEffect(const char* name, uint32_t fadeMs);
  void StopAllEffects(uint32_t fadeMs);
  void PlayVoice(const char* name);

  // Saved games: capture, then write 641 bytes; read them back, then restore.
  void CaptureSoundState();
  bool WriteSoundState(uint8_t* out, uint32_t size) const;
  bool ReadSoundState(const uint8_t* data, uint32_t size);
  void RestoreSoundState(uint32_t fadeMs);
  static uint32_t GetSoundStateSize() { return kSoundSaveStateSize; }
  const SoundSaveState& GetSoundState() const { return m_saveState; }

  CAudioDevice* GetDevice() const { return m_directSound; }
  CAudioBuffer* GetRowBuffer(int channel, int row) const;
  uint32_t GetCurrentRow(int channel) const;
  uint8_t GetEffectMute() const { return m_effectMute; }

 private:
  static bool IsValidChannel(int channel) { return channel >= 0 && channel < kChannelCount; }
  static bool IsStatic(int channel) {
    return IsValidChannel(channel) && channel != kVoiceChannel && channel != kMusicChannel;
  }
  uint8_t GetClassLevel(int channel) const;
  void ReleaseRows(int channel);
  void StopRows(int channel);

  CNoSoundHost m_noHost;
  CSoundHost* m_host;  // never null: the do-nothing host without an owner
  CAudioDevice* m_directSound = nullptr;
  uint8_t m_loop[kChannelCount] = {};
  uint8_t m_wait[kChannelCount] = {};
  uint8_t m_level[kChannelCount] = {};
  uint8_t m_fadeLevel[kChannelCount] = {};
  uint32_t m_row[kChannelCount] = {};
  CAudioBuffer* m_buffers[kRowCount][kChannelCount] = {};
  uint32_t m_fadeStart[kChannelCount] = {};
  uint32_t m_fadeDuration[kChannelCount] = {};
  uint8_t m_fadingOut[kChannelCount] = {};
  uint8_t m_fadingIn[kChannelCount] = {};
  uint32_t m_sampleRate = 0;
  uint8_t m_effectMute = 0;
  uint8_t m_musicMute = 0;
  uint8_t m_voiceMute = 0;
  uint32_t m_pendingMusicFade = 0;
  SoundSaveState m_saveState;
};
