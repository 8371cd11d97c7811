/*
 * Plays one decoded voice at a time and ends it with a short fade along a volume curve. Play
 * decodes the file into a new buffer and cancels a running fade; Stop only records the start time
 * and wakes the fade thread, whose StepFade passes lower the volume and finally stop the buffer.
 * Callers and that thread share the buffer and the fade fields under m_lock, and Create must
 * succeed before Play can sound anything.
 */
#include "sound/VoicePlayer.h"

#include <algorithm>

#include "platform/PlatformBackend.h"
#include "sound/EffectPlayer.h"

CVoicePlayer::~CVoicePlayer() { Destroy(); }

bool CVoicePlayer::Create(CAudioDevice* device, CSoundFiles* files, const int32_t* curve,
                          uint32_t curveLength, bool threads) {
  if (!device || !curve || curveLength < 2) return false;
  m_directSound = device;
  m_files = files ? files : NoSoundFiles();
  // The curve is kept by pointer, not copied, so it must outlive the fades.
  m_curve = curve;
  m_curveLength = curveLength;
  if (threads && !m_fadeThread.Start([this](uint32_t now) { return StepFade(now); })) {
    m_directSound = nullptr;
    return false;
  }
  return true;
}

void CVoicePlayer::Destroy() {
  // Done before taking m_lock, because a StepFade pass still running needs that lock to finish.
  m_fadeThread.Stop();
  std::lock_guard<std::mutex> lock(m_lock);
  m_buffer.reset();
  m_directSound = nullptr;
}

void CVoicePlayer::Play(const char* name) {
  std::lock_guard<std::mutex> lock(m_lock);
  if (m_buffer) m_buffer->Stop();
  m_buffer.reset();
  m_fadingOut = 0;
  if (!m_directSound || !name || !*name) return;
  uint32_t size = 0;
  uint8_t* data = m_files->LoadVoiceFile(name, size);
  if (!data) return;
  m_buffer.reset(DecodeSoundFile(m_directSound, data, size));
  if (!m_buffer) return;
  m_buffer->SetVolume(m_mute ? kVolumeSilent : m_volume);
  m_buffer->Play(false);
}

void CVoicePlayer::Stop() {
  std::lock_guard<std::mutex> lock(m_lock);
  m_fadeStart = PlatformTimeMs();
  m_fadingOut = 1;
  m_fadeThread.Signal();
}

void CVoicePlayer::SetVolume(int32_t millibels) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_volume = std::clamp(millibels, kVolumeSilent, kVolumeFull);
  // A fade-out in progress keeps its own volumes.
  if (m_buffer && !m_fadingOut) m_buffer->SetVolume(m_mute ? kVolumeSilent : m_volume);
}

int32_t CVoicePlayer::GetVolume() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_volume;
}

void CVoicePlayer::SetMute(uint8_t mute) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_mute = mute;
  // Muting cuts in even during a fade; unmuting then is left to the next StepFade, which reads
  // m_mute itself.
  if (m_buffer && (mute || !m_fadingOut)) m_buffer->SetVolume(mute ? kVolumeSilent : m_volume);
}

bool CVoicePlayer::IsPlaying() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_buffer && !m_fadingOut && (m_buffer->GetStatus() & kAudioStatusPlaying);
}

uint32_t CVoicePlayer::StepFade(uint32_t now) {
  std::lock_guard<std::mutex> lock(m_lock);
  if (!m_buffer || !m_fadingOut) return kWaitInfinite;
  // Unsigned subtraction stays right when the millisecond clock wraps round.
  uint32_t elapsed = now - m_fadeStart;
  if (elapsed < kFadeOutMs) {
    int32_t v = kVolumeSilent;
    if (!m_mute) {
      // Walks the curve from its last entry down: with 101 entries and 75 ms elapsed, i is 100 *
      // 75 / 150 = 50. The next line scales that entry by the user's volume, so -2000 on the curve
      // at volume -5000 gives 8000 * 5000 / 10000 - 10000 = -6000.
      uint64_t i = uint64_t{m_curveLength - 1} * (kFadeOutMs - elapsed) / kFadeOutMs;
      int64_t scaled = (int64_t{m_curve[i]} + 10000) * (int64_t{m_volume} + 10000) / 10000 - 10000;
      v = static_cast<int32_t>(std::clamp<int64_t>(scaled, kVolumeSilent, kVolumeFull));
    }
    m_buffer->SetVolume(v);
    return kFadeStepMs;
  }
  m_fadingOut = 0;
  m_buffer->Stop();
  return kWaitInfinite;
}
