/*
 * Loads sound effects by name into reusable slots, then plays, stops and fades them by slot index.
 * A request enters CEffectPlayer, which takes its lock and hands the work to a CEffectSlot, the
 * owner of the decoded buffer and its duplicates. Create must come first, since Load gives -1
 * without a device. A fade is noted in the slot and the fade thread is signalled; StepFades, run
 * by that thread or by the owner, then moves the volumes along the curve.
 */
#include "sound/EffectPlayer.h"

#include <algorithm>
#include <cstring>

#include "platform/PlatformBackend.h"
#include "platform/ShiftJis.h"
#include "sound/AcmMemoryDecoder.h"
#include "sound/OggMemoryDecoder.h"
#include "sound/SoundTables.h"

namespace {

uint8_t FoldAscii(uint8_t c) { return c >= 'A' && c <= 'Z' ? static_cast<uint8_t>(c + 32) : c; }

// (curve[index] + 10000) x base / 10000 - 10000, held to the volume range.
int32_t ScaledCurve(const int32_t* curve, uint64_t index, int64_t base) {
  // base is a volume plus 10000, so curve and volume multiply as fractions of 10000: curve -5000
  // with base 8000 gives 5000 x 8000 / 10000 - 10000 = -6000. A curve value of 0 gives the volume
  // itself.
  int64_t v = (int64_t{curve[index]} + 10000) * base / 10000 - 10000;
  return static_cast<int32_t>(std::clamp<int64_t>(v, kVolumeSilent, kVolumeFull));
}

}  // namespace

bool SameSoundName(const std::string& a, const char* b) {
  size_t n = std::strlen(b);
  if (n != a.size()) return false;
  for (size_t i = 0; i < n; ++i) {
    uint8_t x = static_cast<uint8_t>(a[i]), y = static_cast<uint8_t>(b[i]);
    // The second byte of a double-byte character can have the value of an ASCII letter: 0x83 0x41
    // and 0x83 0x61 are different characters, so the pair must match exactly. A lead byte at the
    // very end has no partner and is compared alone below.
    if (IsShiftJisLeadByte(x) && i + 1 < n) {
      if (x != y || a[i + 1] != b[i + 1]) return false;
      ++i;
    } else if (FoldAscii(x) != FoldAscii(y)) {
      return false;
    }
  }
  return true;
}

CAudioBuffer* DecodeSoundFile(CAudioDevice* device, const uint8_t* data, uint32_t size) {
  if (!device || !data) return nullptr;
  COggMemoryDecoder ogg;
  CAcmMemoryDecoder wave;
  CMemorySoundDecoder* decoder = nullptr;
  if (ogg.Open(data, size))
    decoder = &ogg;
  else if (wave.Open(data, size))
    decoder = &wave;
  else
    return nullptr;
  // The unique_ptr frees the buffer on the early returns below; only a decoded one is released to
  // the caller, who then owns it.
  std::unique_ptr<CAudioBuffer> buffer(
      device->CreateBuffer(*decoder->GetFormat(), decoder->GetPcmSize(), 0));
  if (!buffer) return nullptr;
  uint8_t *p1 = nullptr, *p2 = nullptr;
  uint32_t n1 = 0, n2 = 0;
  if (!buffer->Lock(0, 0, &p1, &n1, &p2, &n2) || !decoder->Decode(p1, n1)) return nullptr;
  buffer->Unlock();
  return buffer.release();
}

// --- CEffectSlot ---

CEffectSlot::CEffectSlot(CAudioDevice* device, CSoundFiles* files, const int32_t* curve,
                         uint32_t curveLength)
    : m_directSound(device), m_files(files), m_curve(curve), m_curveLength(curveLength) {}

// The empty name marks the slot as free, because FindSlotLocked passes over it.
void CEffectSlot::Unload() {
  for (auto& b : buffers) b.reset();
  next = 0;
  name.clear();
  // A reused slot must not carry the fade of its last sound into the next one.
  fadeState = 0;
}

// The old sound is dropped before the new one is read, so a failed load leaves an empty slot and
// not the previous effect. The name is set only after decoding has worked, which keeps a slot
// without a sound from being found.
bool CEffectSlot::Load(const char* effectName, uint8_t isResident) {
  Unload();
  uint32_t size = 0;
  uint8_t* data = effectName && *effectName ? m_files->LoadEffectFile(effectName, size) : nullptr;
  if (!data) return false;
  buffers[0].reset(DecodeSoundFile(m_directSound, data, size));
  if (!buffers[0]) {
    resident = 0;
    return false;
  }
  name = effectName;
  resident = isResident;
  return true;
}

void CEffectSlot::SetVolume(int32_t millibels) {
  for (auto& b : buffers)
    if (b) b->SetVolume(millibels);
}

void CEffectSlot::StopBuffers() {
  for (auto& b : buffers)
    if (b) b->Stop();
}

void CEffectSlot::Play(uint8_t loop, uint32_t fadeMs, uint32_t now) {
  if (!buffers[0]) return;
  int chosen = -1;
  // The search goes once round the ring from next. With next at 3, buffers 3 and 4 playing and 5
  // not yet made, a duplicate is made at 5 and next becomes 6.
  for (int i = 0; i < kBufferCount && chosen < 0; ++i) {
    int at = static_cast<int>((next + i) % kBufferCount);
    if (!buffers[at]) {
      buffers[at].reset(buffers[0]->Duplicate());
      if (buffers[at]) chosen = at;  // a duplicate that cannot be made is passed over
    } else if (!(buffers[at]->GetStatus() & kAudioStatusPlaying)) {
      chosen = at;
    }
  }
  // Every buffer plays: the one at `next` starts again.
  if (chosen < 0) chosen = buffers[next] ? static_cast<int>(next) : 0;
  CAudioBuffer* b = buffers[chosen].get();
  b->SetCurrentPosition(0);
  if (fadeMs > 0) {
    // This sets every buffer, so copies still sounding from earlier calls go silent too and fade
    // in with the new one.
    SetVolume(kVolumeSilent);
    fadeState = 1;
    fadeStart = now;
    fadeDuration = fadeMs;
  } else {
    ShowVolume();
    fadeState = 0;
  }
  b->Play(loop != 0);
  next = static_cast<uint32_t>(chosen + 1) % kBufferCount;
}

void CEffectSlot::Stop(uint32_t fadeMs, uint32_t now) {
  if (fadeMs > 0) {
    // The fade starts from the volume the buffer has now, so a stop in the middle of a fade-in
    // scales down from the level reached, not from the full volume.
    fadeBase = (buffers[0] ? buffers[0]->GetVolume() : kVolumeSilent) + 10000;
    fadeState = 2;
    fadeStart = now;
    fadeDuration = fadeMs;
  } else {
    StopBuffers();
    fadeState = 0;
  }
}

bool CEffectSlot::IsPlaying() const {
  // A slot fading out counts as stopped although it still sounds, so CEffectPlayer::Load may
  // already give it to another effect.
  if (fadeState == 2) return false;
  for (const auto& b : buffers)
    if (b && (b->GetStatus() & kAudioStatusPlaying)) return true;
  return false;
}

bool CEffectSlot::IsLoopingPlaying() const {
  if (fadeState == 2) return false;
  constexpr uint32_t kBoth = kAudioStatusPlaying | kAudioStatusLooping;
  for (const auto& b : buffers)
    if (b && (b->GetStatus() & kBoth) == kBoth) return true;
  return false;
}

bool CEffectSlot::UpdateFade(uint32_t now) {
  if (fadeState == 0) return false;
  // Unsigned subtraction stays right when the millisecond clock wraps between fadeStart and now.
  uint32_t elapsed = now - fadeStart;
  uint64_t last = m_curveLength - 1;
  if (fadeState == 2) {
    if (elapsed >= fadeDuration) {
      StopBuffers();
      fadeState = 0;
      return false;
    }
    // A fade-out walks the curve backwards: with 101 entries, a fade of 1000 ms and 250 ms gone,
    // the index is 750 x 100 / 1000 = 75. The divisor is not 0, since Play and Stop begin a fade
    // only for a time above 0.
    SetVolume(mute ? kVolumeSilent
                   : ScaledCurve(m_curve, uint64_t{fadeDuration - elapsed} * last / fadeDuration,
                                 fadeBase));
    return true;
  }
  if (elapsed >= fadeDuration) {
    ShowVolume();
    fadeState = 0;
    return false;
  }
  // The same numbers give index 25 on the way in. volume is read at each step, so a SetVolume
  // during a fade-in counts from the next step on, while a fade-out keeps its recorded base.
  SetVolume(mute ? kVolumeSilent
                 : ScaledCurve(m_curve, uint64_t{elapsed} * last / fadeDuration,
                               int64_t{volume} + 10000));
  return true;
}

// --- CEffectPlayer ---

CEffectPlayer::~CEffectPlayer() { Destroy(); }

bool CEffectPlayer::Create(CAudioDevice* device, CSoundFiles* files, const int32_t* curve,
                           uint32_t curveLength, bool threads) {
  // The fades index up to curveLength - 1, and the curve is kept by pointer, so it must outlive
  // the player.
  if (!device || !curve || curveLength < 2) return false;
  m_directSound = device;
  m_files = files ? files : NoSoundFiles();
  m_curve = curve;
  m_curveLength = curveLength;
  if (threads && !m_fadeThread.Start([this](uint32_t now) { return StepFades(now); })) {
    m_directSound = nullptr;
    return false;
  }
  return true;
}

void CEffectPlayer::Destroy() {
  // The thread is joined before the lock is taken: it may be waiting for m_lock inside StepFades,
  // and a join under the lock would then never end.
  m_fadeThread.Stop();
  std::lock_guard<std::mutex> lock(m_lock);
  m_slots.clear();
  m_directSound = nullptr;
}

// The caller holds m_lock. A std::mutex cannot be locked twice by one thread, so Load uses this
// and not FindSlot.
int CEffectPlayer::FindSlotLocked(const char* name) const {
  if (!name) return -1;
  for (size_t i = 0; i < m_slots.size(); ++i)
    if (!m_slots[i]->GetName().empty() && SameSoundName(m_slots[i]->GetName(), name))
      return static_cast<int>(i);
  return -1;
}

int CEffectPlayer::FindSlot(const char* name) const {
  std::lock_guard<std::mutex> lock(m_lock);
  return FindSlotLocked(name);
}

int CEffectPlayer::Load(const char* name, uint8_t resident) {
  if (!m_directSound || !name || !*name) return -1;
  std::lock_guard<std::mutex> lock(m_lock);
  int found = FindSlotLocked(name);
  // An effect already loaded keeps its slot and its resident flag; the argument counts only for a
  // new load.
  if (found >= 0) return found;
  int index = -1;
  // The first slot neither resident nor playing is taken over, so an index kept from an earlier
  // Load may come to mean another effect.
  for (size_t i = 0; i < m_slots.size() && index < 0; ++i)
    if (!m_slots[i]->resident && !m_slots[i]->IsPlaying()) index = static_cast<int>(i);
  if (index < 0) {
    m_slots.push_back(
        std::make_unique<CEffectSlot>(m_directSound, m_files, m_curve, m_curveLength));
    index = static_cast<int>(m_slots.size() - 1);
  }
  CEffectSlot& slot = *m_slots[index];
  if (!slot.Load(name, resident)) return -1;
  slot.mute = m_mute;
  slot.volume = m_volume;
  if (!slot.IsFading()) slot.ShowVolume();
  return index;
}

void CEffectPlayer::Play(int index, uint8_t loop, uint32_t fadeMs) {
  std::lock_guard<std::mutex> lock(m_lock);
  if (index < 0 || static_cast<size_t>(index) >= m_slots.size()) return;
  m_slots[index]->Play(loop, fadeMs, PlatformTimeMs());
  // The fade is recorded before the signal and under the lock StepFades needs, so the woken thread
  // finds it.
  if (fadeMs > 0) m_fadeThread.Signal();
}

void CEffectPlayer::Stop(int index, uint32_t fadeMs) {
  std::lock_guard<std::mutex> lock(m_lock);
  if (index < 0 || static_cast<size_t>(index) >= m_slots.size()) return;
  m_slots[index]->Stop(fadeMs, PlatformTimeMs());
  if (fadeMs > 0) m_fadeThread.Signal();
}

void CEffectPlayer::StopAll(uint32_t fadeMs) {
  std::lock_guard<std::mutex> lock(m_lock);
  uint32_t now = PlatformTimeMs();
  for (auto& slot : m_slots)
    if (!slot->resident) slot->Stop(fadeMs, now);
  if (fadeMs > 0) m_fadeThread.Signal();
}

void CEffectPlayer::SetVolume(int32_t millibels) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_volume = millibels;
  for (auto& slot : m_slots) {
    slot->volume = millibels;
    if (!slot->IsFading()) slot->ShowVolume();
  }
}

void CEffectPlayer::SetMute(uint8_t mute) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_mute = mute;
  for (auto& slot : m_slots) {
    slot->mute = mute;
    // Muting silences a fading slot at once. Unmuting leaves it to the next fade step, since
    // ShowVolume would jump to the full volume in mid fade.
    if (mute || !slot->IsFading()) slot->ShowVolume();
  }
}

void CEffectPlayer::ReapplyVolumes() {
  std::lock_guard<std::mutex> lock(m_lock);
  for (auto& slot : m_slots)
    if (!slot->IsFading()) slot->ShowVolume();
}

void CEffectPlayer::CaptureLoopingNames(SoundSaveState& state) {
  std::lock_guard<std::mutex> lock(m_lock);
  char* out = state.loopingEffects;
  const size_t capacity = sizeof state.loopingEffects;
  // The zeros serve as terminators: the names a and bc become a, NUL, b, c, NUL, NUL, with used at
  // 5.
  std::memset(out, 0, capacity);
  size_t used = 0;
  for (auto& slot : m_slots) {
    if (!slot->IsLoopingPlaying()) continue;
    const std::string& name = slot->GetName();
    // The name, its NUL and the closing NUL must fit.
    if (used + name.size() + 2 > capacity) continue;
    std::memcpy(out + used, name.data(), name.size());
    used += name.size() + 1;
  }
}

void CEffectPlayer::ReplayLoopingNames(const SoundSaveState& state, uint32_t fadeMs) {
  const char* names = state.loopingEffects;
  const size_t capacity = sizeof state.loopingEffects;
  size_t at = 0;
  while (at < capacity && names[at]) {
    // strnlen keeps the scan inside the array when the last name has no NUL. No lock is held in
    // this loop, because Load and Play each take it themselves.
    size_t length = strnlen(names + at, capacity - at);
    std::string name(names + at, length);
    Play(Load(name.c_str(), 0), 1, fadeMs);
    at += length + 1;
  }
}

uint32_t CEffectPlayer::StepFades(uint32_t now) {
  std::lock_guard<std::mutex> lock(m_lock);
  bool any = false;
  // UpdateFade stands left of the || so that it runs for every slot; the other way round, one
  // active fade would keep the slots after it from moving.
  for (auto& slot : m_slots) any = slot->UpdateFade(now) || any;
  return any ? kFadeStepMs : kWaitInfinite;
}

size_t CEffectPlayer::GetSlotCount() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_slots.size();
}

bool CEffectPlayer::IsSlotPlaying(int index) const {
  std::lock_guard<std::mutex> lock(m_lock);
  return index >= 0 && static_cast<size_t>(index) < m_slots.size() && m_slots[index]->IsPlaying();
}
