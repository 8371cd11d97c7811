// The script engine's sound service over the main window: the audio system's sound manager,
// the music, effect and voice archive sets, the CD player, the mixer, the sound settings of the
// application and the voice wait cursor.
#pragma once

#include "script/ScriptSound.h"

// Declares the CScriptSound implementation that works on a CMainWnd. Callers can hold it through
// the CScriptSound interface, so script code needs no knowledge of the window type. The forward
// declaration is enough because this header only stores a reference to the window. The object
// keeps no sound state of its own: whatever a call changes lives behind the window or elsewhere in
// the application, so two instances over one window would act on the same sound.
class CMainWnd;

class CMainWndScriptSound final : public CScriptSound {
 public:
  // The window is borrowed, not owned, and must outlive this object. Since it is held by
  // reference, it is never null and cannot be exchanged later.
  explicit CMainWndScriptSound(CMainWnd& window) : m_window(window) {}

  bool HasSoundManager() override;
  uint8_t GetAcmState() override;
  uint8_t GetLevel(ScriptSoundClass c) override;
  void SetMasterPercent(ScriptSoundClass c, uint32_t percent) override;
  bool IsMusicEnabled() override;
  bool IsVoiceEnabled() override;
  bool HasVoiceData() override;
  bool IsCtrlDown() override;
  bool LoadMusic(const std::string& name) override;
  void CloseMusicFile() override;
  int LoadChannelFile(const std::string& name, int channel) override;
  void Play(int channel, bool loop, bool wait) override;
  void StopChannel(int channel, bool release) override;
  void ReleaseChannel(int channel) override;
  bool FadeOutChannel(int channel, uint32_t ms) override;
  bool FadeInChannel(int channel, uint32_t ms) override;
  void SetChannelVolume(int channel, uint8_t level) override;
  void SetMusicMute(bool mute) override;
  bool IsPlaying(int channel) override;
  bool IsAnyPlaying() override;
  uint32_t GetPlayPosition(int channel) override;
  void PlayEffect(const std::string& name, bool loop, uint32_t fadeMs) override;
  void StopEffect(const std::string& name, uint32_t fadeMs) override;
  void PlayVoice(const std::string& name) override;
  void RestoreGameSound(int32_t fadeMs) override;
  uint32_t GetSampleRate() override;
  void RestartOutput(uint32_t rate) override;
  void ShowVoiceCursor() override;
  bool HasCd() override;
  void CdSetOptions(uint32_t a, uint32_t b) override;
  void CdSetTrack(int32_t track, bool loop) override;
  void CdPlay() override;
  void CdStopAndClose() override;
  void CdFadeOut(uint32_t ms) override;
  void CdFadeIn(uint32_t ms) override;
  bool CdIsPlaying() override;
  uint32_t CdGetPosition() override;
  void MixerSetLevel(int line, uint8_t level) override;
  void MixerSetCdMute(bool mute) override;

 private:
  CMainWnd& m_window;
};
