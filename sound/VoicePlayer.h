// The voice channel's player: one voice at a time, decoded whole into a buffer and played once;
// Stop fades it out over 150 ms on a thread of its own.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/AudioBuffer.h"
#include "platform/AudioDevice.h"
#include "sound/FadeThread.h"
#include "sound/SoundFiles.h"

class CVoicePlayer {
 public:
  static constexpr uint32_t kFadeOutMs = 150;
  static constexpr uint32_t kFadeStepMs = 5;

  CVoicePlayer() = default;
  virtual ~CVoicePlayer();
  CVoicePlayer(const CVoicePlayer&) = delete;
  CVoicePlayer& operator=(const CVoicePlayer&) = delete;

  // `threads` false: the owner steps StepFade itself.
  bool Create(CAudioDevice* device, CSoundFiles* files, const int32_t* curve, uint32_t curveLength,
              bool threads = true);
  void Destroy();

  // Replaces the current voice by the voice file `name` and plays it once; nothing plays when
  // the file is missing or not a sound.
  void Play(const char* name);
  // Fades the voice out over 150 ms; it counts as ended at once.
  void Stop();
  void SetVolume(int32_t millibels);
  int32_t GetVolume() const;
  void SetMute(uint8_t mute);
  bool IsPlaying() const;

  // One pass of the fade thread's body at `now`; the wait before the next.
  uint32_t StepFade(uint32_t now);

  CAudioBuffer* GetBuffer() const { return m_buffer.get(); }

 private:
  CAudioDevice* m_directSound = nullptr;
  std::unique_ptr<CAudioBuffer> m_buffer;
  CSoundFiles* m_files = nullptr;
  const int32_t* m_curve = nullptr;
  uint32_t m_curveLength = 0;
  CFadeThread m_fadeThread;
  // Guards the buffer and the fade fields, shared with the fade thread.
  mutable std::mutex m_lock;
  int32_t m_volume = 0;
  uint32_t m_fadeStart = 0;
  uint8_t m_mute = 0;
  uint8_t m_fadingOut = 0;
};
