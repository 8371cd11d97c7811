// Named sound effects: each name is decoded once into a slot whose sound can play up to eight
// times at once (duplicates made on demand), with fades along the curve run by a thread of the
// player's own. Volume and mute follow the effect channels; looping effects go into a saved game.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/AudioBuffer.h"
#include "platform/AudioDevice.h"
#include "sound/FadeThread.h"
#include "sound/SoundFiles.h"
#include "sound/SoundSaveState.h"

// Names of sound files compare with ASCII letters folded; the second byte of a double-byte
// Shift-JIS character is never folded.
bool SameSoundName(const std::string& a, const char* b);

// Decodes a whole sound file (Ogg Vorbis, else WAVE) into a new stopped buffer; null when the
// file is of neither kind or nothing can be made of it.
CAudioBuffer* DecodeSoundFile(CAudioDevice* device, const uint8_t* data, uint32_t size);

class CEffectSlot {
 public:
  static constexpr int kBufferCount = 8;

  CEffectSlot(CAudioDevice* device, CSoundFiles* files, const int32_t* curve, uint32_t curveLength);
  virtual ~CEffectSlot() = default;

  bool Load(const char* name, uint8_t resident);
  void Play(uint8_t loop, uint32_t fadeMs, uint32_t now);
  void Stop(uint32_t fadeMs, uint32_t now);
  bool IsPlaying() const;
  bool IsLoopingPlaying() const;
  // One fade step at `now`; true while the fade goes on.
  bool UpdateFade(uint32_t now);
  void Unload();
  void SetVolume(int32_t millibels);  // on every buffer
  void StopBuffers();

  // The volume a slot that is not fading shows: silent while muted.
  void ShowVolume() { SetVolume(mute ? kVolumeSilent : volume); }
  bool IsFading() const { return fadeState != 0; }
  const std::string& GetName() const { return name; }
  CAudioBuffer* GetBuffer(int i) const { return buffers[i].get(); }

  int32_t volume = 0;
  uint8_t resident = 0;
  uint8_t mute = 0;

 private:
  CAudioDevice* m_directSound;
  std::unique_ptr<CAudioBuffer> buffers[kBufferCount];
  CSoundFiles* m_files;
  const int32_t* m_curve;
  uint32_t m_curveLength;
  uint32_t next = 0;
  uint32_t fadeStart = 0;
  uint32_t fadeDuration = 0;
  int32_t fadeBase = 0;
  std::string name;
  uint8_t fadeState = 0;  // 0 none, 1 fading in, 2 fading out
};

class CEffectPlayer {
 public:
  static constexpr uint32_t kFadeStepMs = 40;

  CEffectPlayer() = default;
  virtual ~CEffectPlayer();
  CEffectPlayer(const CEffectPlayer&) = delete;
  CEffectPlayer& operator=(const CEffectPlayer&) = delete;

  // `threads` false: the owner steps StepFades itself.
  bool Create(CAudioDevice* device, CSoundFiles* files, const int32_t* curve, uint32_t curveLength,
              bool threads = true);
  void Destroy();

  int FindSlot(const char* name) const;
  // The slot of `name`, loading it when no slot holds it; -1 when it cannot be loaded.
  int Load(const char* name, uint8_t resident);
  // Index -1 does nothing.
  void Play(int index, uint8_t loop, uint32_t fadeMs);
  void Stop(int index, uint32_t fadeMs);
  // Stops every slot that is not resident.
  void StopAll(uint32_t fadeMs);
  void SetVolume(int32_t millibels);
  void SetMute(uint8_t mute);
  void ReapplyVolumes();
  // Writes the names of the slots that play looping (not fading out) into the effect part of
  // the saved state; ReplayLoopingNames plays them again, looping.
  void CaptureLoopingNames(SoundSaveState& state);
  void ReplayLoopingNames(const SoundSaveState& state, uint32_t fadeMs);

  // One pass of the fade thread's body at `now`; the wait before the next (kWaitInfinite:
  // no fade runs).
  uint32_t StepFades(uint32_t now);

  size_t GetSlotCount() const;
  bool IsSlotPlaying(int index) const;
  // Runs `f` on the slot with the list locked (tests).
  template <typename F>
  void WithSlot(int index, F f) const {
    std::lock_guard<std::mutex> lock(m_lock);
    if (index >= 0 && static_cast<size_t>(index) < m_slots.size()) f(*m_slots[index]);
  }

 private:
  int FindSlotLocked(const char* name) const;

  // Guards the slot list and every slot, shared with the fade thread.
  mutable std::mutex m_lock;
  std::vector<std::unique_ptr<CEffectSlot>> m_slots;  // never shortened until Destroy
  CAudioDevice* m_directSound = nullptr;
  CSoundFiles* m_files = nullptr;
  const int32_t* m_curve = nullptr;
  uint32_t m_curveLength = 0;
  CFadeThread m_fadeThread;
  int32_t m_volume = 0;
  uint8_t m_mute = 0;
};
