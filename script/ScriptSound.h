// What the sound opcodes and the engine need of the sound manager, the CD player and the mixer
// (ops 112-127, 144-146, 159, 180, 190, and the media sides of ops 85, 94 and 95).
//
// Seam: the script engine declares what it needs as this interface; CNoScriptSound stands in
// while there is no sound (handlers never test for null); app/MainWndScriptHost binds it to the
// main window's audio system; tests/support/ScriptFakes.h records its calls.
#pragma once

#include <cstdint>
#include <string>

// The three sound classes with a level and a master percentage of their own.
enum class ScriptSoundClass { Voice = 0, Music = 1, Effect = 2 };

class CScriptSound {
 public:
  virtual ~CScriptSound() = default;

  // A sound manager exists; without one the opcodes only keep the engine's bookkeeping.
  virtual bool HasSoundManager() = 0;
  // 2 when no sound device could be opened (voice commands then play nothing).
  virtual uint8_t GetAcmState() = 0;

  // The settings: level 0-255 and master percentage 0-100 of a class, and the switches.
  virtual uint8_t GetLevel(ScriptSoundClass c) = 0;
  virtual void SetMasterPercent(ScriptSoundClass c, uint32_t percent) = 0;
  virtual bool IsMusicEnabled() = 0;
  virtual bool IsVoiceEnabled() = 0;
  virtual bool HasVoiceData() = 0;
  virtual bool IsCtrlDown() = 0;

  // Files. LoadMusic opens `name` in the music archive and prepares the music channel with it
  // (false: it could not be opened or is not music); CloseMusicFile closes the archive's
  // current file. LoadChannelFile opens `name` in the effect archive (channels 0-31) or the
  // voice archive (channel 32) and loads it whole into the channel: -1 when it cannot be
  // opened, 0 when it does not load, 1 when it does.
  virtual bool LoadMusic(const std::string& name) = 0;
  virtual void CloseMusicFile() = 0;
  virtual int LoadChannelFile(const std::string& name, int channel) = 0;

  // Channels: 0-31 effects, 32 the voice, 33 the music.
  virtual void Play(int channel, bool loop, bool wait) = 0;
  // `release` frees the channel's buffer.
  virtual void StopChannel(int channel, bool release) = 0;
  virtual void ReleaseChannel(int channel) = 0;
  virtual bool FadeOutChannel(int channel, uint32_t ms) = 0;
  virtual bool FadeInChannel(int channel, uint32_t ms) = 0;
  virtual void SetChannelVolume(int channel, uint8_t level) = 0;
  virtual void SetMusicMute(bool mute) = 0;
  virtual bool IsPlaying(int channel) = 0;
  virtual bool IsAnyPlaying() = 0;
  virtual uint32_t GetPlayPosition(int channel) = 0;

  // Named effects and voices; an empty name stops every effect.
  virtual void PlayEffect(const std::string& name, bool loop, uint32_t fadeMs) = 0;
  virtual void StopEffect(const std::string& name, uint32_t fadeMs) = 0;
  virtual void PlayVoice(const std::string& name) = 0;
  // The music and looping effects remembered with the loaded game start again.
  virtual void RestoreGameSound(int32_t fadeMs) = 0;
  // The output rate in use; RestartOutput reopens the output at another rate.
  virtual uint32_t GetSampleRate() = 0;
  virtual void RestartOutput(uint32_t rate) = 0;
  // The wait cursor of a voice being waited for.
  virtual void ShowVoiceCursor() = 0;

  // CD audio (false from HasCd: no CD player) and the mixer's lines.
  virtual bool HasCd() = 0;
  virtual void CdSetOptions(uint32_t a, uint32_t b) = 0;
  virtual void CdSetTrack(int32_t track, bool loop) = 0;
  virtual void CdPlay() = 0;
  virtual void CdStopAndClose() = 0;
  virtual void CdFadeOut(uint32_t ms) = 0;
  virtual void CdFadeIn(uint32_t ms) = 0;
  virtual bool CdIsPlaying() = 0;
  // Milliseconds since the track started; 0 when not playing.
  virtual uint32_t CdGetPosition() = 0;
  virtual void MixerSetLevel(int line, uint8_t level) = 0;
  virtual void MixerSetCdMute(bool mute) = 0;
};

// Without sound nothing plays: every request is dropped, every query answers "nothing", and the
// settings read as the defaults.
class CNoScriptSound : public CScriptSound {
 public:
  bool HasSoundManager() override { return false; }
  uint8_t GetAcmState() override { return 2; }
  uint8_t GetLevel(ScriptSoundClass) override { return 255; }
  void SetMasterPercent(ScriptSoundClass, uint32_t) override {}
  bool IsMusicEnabled() override { return false; }
  bool IsVoiceEnabled() override { return false; }
  bool HasVoiceData() override { return false; }
  bool IsCtrlDown() override { return false; }
  bool LoadMusic(const std::string&) override { return false; }
  void CloseMusicFile() override {}
  int LoadChannelFile(const std::string&, int) override { return -1; }
  void Play(int, bool, bool) override {}
  void StopChannel(int, bool) override {}
  void ReleaseChannel(int) override {}
  bool FadeOutChannel(int, uint32_t) override { return false; }
  bool FadeInChannel(int, uint32_t) override { return false; }
  void SetChannelVolume(int, uint8_t) override {}
  void SetMusicMute(bool) override {}
  bool IsPlaying(int) override { return false; }
  bool IsAnyPlaying() override { return false; }
  uint32_t GetPlayPosition(int) override { return 0; }
  void PlayEffect(const std::string&, bool, uint32_t) override {}
  void StopEffect(const std::string&, uint32_t) override {}
  void PlayVoice(const std::string&) override {}
  void RestoreGameSound(int32_t) override {}
  uint32_t GetSampleRate() override { return 0; }
  void RestartOutput(uint32_t) override {}
  void ShowVoiceCursor() override {}
  bool HasCd() override { return false; }
  void CdSetOptions(uint32_t, uint32_t) override {}
  void CdSetTrack(int32_t, bool) override {}
  void CdPlay() override {}
  void CdStopAndClose() override {}
  void CdFadeOut(uint32_t) override {}
  void CdFadeIn(uint32_t) override {}
  bool CdIsPlaying() override { return false; }
  uint32_t CdGetPosition() override { return 0; }
  void MixerSetLevel(int, uint8_t) override {}
  void MixerSetCdMute(bool) override {}
};
