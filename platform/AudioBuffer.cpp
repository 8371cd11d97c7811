/*
 * Resamples PCM buffers by linear interpolation and adds them to a float stereo accumulator, with
 * each cursor held as a 32.32 fixed-point frame number. MixInto, run under the device's lock,
 * picks the MixFrames instance for the sample layout, passes the frames covered to SignalCrossed
 * and last rewinds a buffer that played once. The control methods touch the same position, play
 * and volume state, so they take the device's mutex as long as there is a device. Once m_device is
 * null they work without the lock or refuse.
 */
#include "platform/AudioBuffer.h"

#include <algorithm>
#include <cmath>

#include "platform/AudioDevice.h"
#include "platform/SyncEvent.h"

namespace {

// The lowest volume maps to exactly 0, not 10^-5, so that MixInto can test for it and skip reading
// samples. Example: -600 gives 10^-0.3, about 0.5.
float GainOf(int32_t millibels) {
  if (millibels <= kVolumeSilent) return 0.0f;
  return static_cast<float>(std::pow(10.0, millibels / 2000.0));
}

template <int Bits>
float SampleAt(const uint8_t* p) {
  // 8-bit samples are unsigned around 128, so 0 becomes -1.0 and 255 becomes 127/128. 16-bit
  // samples are signed, so -32768 becomes -1.0.
  if constexpr (Bits == 8) {
    return (static_cast<int>(p[0]) - 128) * (1.0f / 128.0f);
  } else {
    return static_cast<int16_t>(ReadLe16(p)) * (1.0f / 32768.0f);
  }
}

}  // namespace

CAudioBuffer::CAudioBuffer(CAudioDevice* device, std::shared_ptr<Samples> samples, uint32_t flags)
    : m_device(device), m_samples(std::move(samples)), m_flags(flags) {
  // The division needs a non-zero blockAlign; CreateBuffer ensures it by accepting only playable
  // PCM. Registering comes last, because from then on the mixer can reach this buffer.
  m_frameCount = static_cast<uint32_t>(m_samples->bytes.size() / m_samples->format.blockAlign);
  if (m_device) m_device->Register(this);
}

// Unregister waits for the device's mutex, so the buffer cannot vanish in the middle of a mixing
// pass.
CAudioBuffer::~CAudioBuffer() {
  if (m_device) m_device->Unregister(this);
}

bool CAudioBuffer::Lock(uint32_t offset, uint32_t bytes, uint8_t** part1, uint32_t* size1,
                        uint8_t** part2, uint32_t* size2) {
  uint32_t size = GetSize();
  if (bytes == 0) {
    bytes = size;
    offset = 0;
  }
  if (!part1 || !size1 || offset >= size || bytes > size) return false;
  uint8_t* base = m_samples->bytes.data();
  // Example: in a buffer of 1000 bytes, offset 900 and 300 bytes give a first part of 100 bytes at
  // 900 and a second of 200 bytes at the start.
  uint32_t first = std::min(bytes, size - offset);
  *part1 = base + offset;
  *size1 = first;
  uint32_t rest = bytes - first;
  if (part2) *part2 = rest ? base : nullptr;
  if (size2) *size2 = rest;
  // A caller that cannot take a second part gets only the first.
  return true;
}

bool CAudioBuffer::Play(bool looping) {
  if (!m_device || m_frameCount == 0) return false;
  std::lock_guard<std::mutex> lock(m_device->m_mutex);
  // The position is left alone, so playing resumes after Stop where it was, and a call on a
  // playing buffer changes only the looping flag.
  m_playing = true;
  m_looping = looping;
  return true;
}

void CAudioBuffer::Stop() {
  if (!m_device) {
    m_playing = false;
    return;
  }
  std::lock_guard<std::mutex> lock(m_device->m_mutex);
  m_playing = false;
}

bool CAudioBuffer::SetCurrentPosition(uint32_t offset) {
  if (offset >= GetSize() && offset != 0) return false;
  // The division rounds down to a whole frame and the shift clears the fraction: with a blockAlign
  // of 4, offset 10 selects frame 2, which starts at byte 8.
  uint64_t frame = offset / m_samples->format.blockAlign;
  if (!m_device) {
    m_position = frame << 32;
    return true;
  }
  std::lock_guard<std::mutex> lock(m_device->m_mutex);
  m_position = frame << 32;
  return true;
}

void CAudioBuffer::GetCurrentPosition(uint32_t* play, uint32_t* write) const {
  uint64_t frame;
  if (m_device) {
    std::lock_guard<std::mutex> lock(m_device->m_mutex);
    // The whole frame number is in the upper 32 bits; the fraction is dropped. It stays below
    // m_frameCount between mixing passes, because MixInto wraps or rewinds before the lock is
    // released.
    frame = m_position >> 32;
  } else {
    frame = m_position >> 32;
  }
  uint32_t bytes = static_cast<uint32_t>(frame * m_samples->format.blockAlign);
  if (play) *play = bytes;
  if (write) *write = bytes;
}

uint32_t CAudioBuffer::GetStatus() const {
  if (!m_device) return 0;
  std::lock_guard<std::mutex> lock(m_device->m_mutex);
  if (!m_playing) return 0;
  return kAudioStatusPlaying | (m_looping ? kAudioStatusLooping : 0);
}

bool CAudioBuffer::SetVolume(int32_t millibels) {
  if (millibels < kVolumeSilent || millibels > kVolumeFull) return false;
  // Computed before locking, so the mixer waits only for the two stores. Both change under one
  // lock to keep volume and gain in step.
  float gain = GainOf(millibels);
  if (m_device) {
    std::lock_guard<std::mutex> lock(m_device->m_mutex);
    m_volume = millibels;
    m_gain = gain;
  } else {
    m_volume = millibels;
    m_gain = gain;
  }
  return true;
}

int32_t CAudioBuffer::GetVolume() const {
  if (!m_device) return m_volume;
  std::lock_guard<std::mutex> lock(m_device->m_mutex);
  return m_volume;
}

bool CAudioBuffer::SetNotificationPositions(const std::vector<AudioNotifyPosition>& positions) {
  // All positions are checked before anything changes, so a refused call keeps the old list. Only
  // the event pointers are stored: the events must outlive their use here.
  for (const AudioNotifyPosition& p : positions)
    if (p.offset >= GetSize() || !p.event) return false;
  if (!m_device) return false;
  std::lock_guard<std::mutex> lock(m_device->m_mutex);
  if (m_playing) return false;
  m_notify = positions;
  return true;
}

CAudioBuffer* CAudioBuffer::Duplicate() const {
  if (!m_device) return nullptr;
  // The constructor, GetVolume and SetVolume each take the device's mutex, which is not recursive,
  // so this method must not hold it around them.
  auto* copy = new CAudioBuffer(m_device, m_samples, m_flags);
  copy->SetVolume(GetVolume());
  return copy;
}

// Sets the events whose frame lies in the half-open range from startFrame to endFrame. The end is
// not wrapped, so it may exceed the frame count.
void CAudioBuffer::SignalCrossed(uint64_t startFrame, uint64_t endFrame) const {
  if (m_notify.empty() || endFrame <= startFrame) return;
  // A range as long as the buffer passes every frame, wherever it starts.
  bool all = endFrame - startFrame >= m_frameCount;
  for (const AudioNotifyPosition& p : m_notify) {
    uint64_t f = p.offset / m_samples->format.blockAlign;
    // The frame f is crossed when some f + k * count lies in [start, end).
    bool crossed = all;
    if (!crossed) {
      // Finds the first time at or after startFrame that the cursor meets f. Example: with 100
      // frames and the range 90 to 115, f = 10 gives 110, which is crossed, and f = 20 gives 120,
      // which is not.
      uint64_t first = f >= startFrame % m_frameCount
                           ? startFrame - startFrame % m_frameCount + f
                           : startFrame - startFrame % m_frameCount + m_frameCount + f;
      crossed = first < endFrame;
    }
    if (crossed) p.event->Set();
  }
}

template <int Bits, int Channels>
uint32_t CAudioBuffer::MixFrames(float* acc, uint32_t frames, uint64_t step, float gain,
                                 uint64_t* wraps) {
  const uint8_t* data = m_samples->bytes.data();
  constexpr int kFrameBytes = Channels * Bits / 8;
  const uint64_t end = static_cast<uint64_t>(m_frameCount) << 32;
  uint64_t pos = m_position;
  uint32_t n = 0;
  for (; n < frames; ++n) {
    uint32_t i = static_cast<uint32_t>(pos >> 32);
    // The last frame blends into frame 0 when looping, so the seam is smooth; otherwise it blends
    // with itself, which avoids reading past the samples.
    uint32_t j = i + 1 < m_frameCount ? i + 1 : (m_looping ? 0 : i);
    float t = static_cast<float>(pos & 0xFFFFFFFFu) * (1.0f / 4294967296.0f);
    const uint8_t* a = data + static_cast<size_t>(i) * kFrameBytes;
    const uint8_t* b = data + static_cast<size_t>(j) * kFrameBytes;
    float l0 = SampleAt<Bits>(a), l1 = SampleAt<Bits>(b);
    float left = l0 + (l1 - l0) * t, right = left;
    if constexpr (Channels == 2) {
      float r0 = SampleAt<Bits>(a + Bits / 8), r1 = SampleAt<Bits>(b + Bits / 8);
      right = r0 + (r1 - r0) * t;
    }
    acc[2 * n] += left * gain;
    acc[2 * n + 1] += right * gain;
    pos += step;
    if (pos >= end) {
      if (!m_looping) {
        // The break skips the loop's own increment, so the frame just mixed is counted here.
        ++n;
        pos = end;
        break;
      }
      // A step can span the whole buffer several times (a few frames at a high rate).
      *wraps += pos / end;
      pos %= end;
    }
  }
  m_position = pos;
  return n;
}

void CAudioBuffer::MixInto(float* acc, uint32_t frames, uint32_t outputRate, bool audible) {
  if (!m_playing || m_frameCount == 0) return;
  const WaveFormat& f = m_samples->format;
  // Source frames per output frame in 32.32 fixed point: 22050 Hz into 44100 Hz gives 0x80000000,
  // half a frame. outputRate is not zero, since Create refuses that rate.
  uint64_t step = (static_cast<uint64_t>(f.samplesPerSec) << 32) / outputRate;
  uint64_t startFrame = m_position >> 32;
  uint64_t wraps = 0;
  float gain = audible ? m_gain : 0.0f;
  if (gain == 0.0f) {
    // Silent: only the position moves, in one step.
    uint64_t pos = m_position + step * frames;
    // Ends at the same position and wrap count as stepping frame by frame, so an unheard buffer
    // keeps time and its notifications still fire.
    uint64_t end = static_cast<uint64_t>(m_frameCount) << 32;
    if (pos >= end) {
      if (m_looping) {
        wraps = pos / end;
        pos %= end;
      } else {
        pos = end;
      }
    }
    m_position = pos;
  } else if (f.bitsPerSample == 8) {
    if (f.channels == 1)
      MixFrames<8, 1>(acc, frames, step, gain, &wraps);
    else
      MixFrames<8, 2>(acc, frames, step, gain, &wraps);
  } else {
    if (f.channels == 1)
      MixFrames<16, 1>(acc, frames, step, gain, &wraps);
    else
      MixFrames<16, 2>(acc, frames, step, gain, &wraps);
  }
  // Undoes the wrapping for SignalCrossed: with 100 frames, a start at 90 and one wrap to 15 give
  // an end of 115.
  uint64_t endFrame = (m_position >> 32) + wraps * m_frameCount;
  SignalCrossed(startFrame, endFrame);
  // This must follow SignalCrossed, which needs the position at the end of the buffer, not the
  // rewound one.
  if (!m_looping && (m_position >> 32) >= m_frameCount) {
    // A buffer played once stops at its end and rewinds.
    m_playing = false;
    m_position = 0;
  }
}
