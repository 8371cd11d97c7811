// A secondary buffer of the software mixer: PCM samples at any rate (8 or 16 bit, mono or
// stereo), played once or looping at its own volume, with position notifications for streaming.
// Duplicates share the samples but keep their own position, state and volume.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/AudioFormat.h"

class CAudioDevice;
class CSyncEvent;

inline constexpr uint32_t kAudioStatusPlaying = 0x1;
inline constexpr uint32_t kAudioStatusLooping = 0x4;

// Creation flag: the buffer keeps sounding while the game window is inactive.
inline constexpr uint32_t kAudioBufferGlobalFocus = 0x1;

inline constexpr int32_t kVolumeSilent = -10000;  // millibels; also the lowest volume
inline constexpr int32_t kVolumeFull = 0;

// An event set each time the play cursor passes over the byte at `offset`, the wrap included.
struct AudioNotifyPosition {
  uint32_t offset = 0;
  CSyncEvent* event = nullptr;
};

class CAudioBuffer {
 public:
  ~CAudioBuffer();
  CAudioBuffer(const CAudioBuffer&) = delete;
  CAudioBuffer& operator=(const CAudioBuffer&) = delete;

  // Gives write access to `bytes` bytes from `offset` (wrapping at the end of the buffer) as up
  // to two parts; the second is null when nothing wraps. `bytes` 0 means the whole buffer.
  // False for an offset or length beyond the buffer. The mixer may be reading other parts
  // meanwhile: a streaming writer keeps to the parts the play cursor has left.
  bool Lock(uint32_t offset, uint32_t bytes, uint8_t** part1, uint32_t* size1, uint8_t** part2,
            uint32_t* size2);
  void Unlock() {}

  // Starts (or keeps) playing from the current position. False when the device is gone.
  bool Play(bool looping);
  // Stops; the position stays where it was.
  void Stop();
  // Moves the play cursor to the block holding byte `offset`. False beyond the buffer.
  bool SetCurrentPosition(uint32_t offset);
  // Byte offsets of the play cursor and of the first byte safe to write (the same here: the
  // mixer reads samples only as it plays them).
  void GetCurrentPosition(uint32_t* play, uint32_t* write) const;
  // kAudioStatusPlaying, with kAudioStatusLooping while playing looping; 0 when stopped.
  uint32_t GetStatus() const;
  // Millibels from -10000 (silent) to 0 (as recorded): gain 10^(mB/2000). False outside.
  bool SetVolume(int32_t millibels);
  int32_t GetVolume() const;
  // Replaces the notification positions. False while playing or for an offset beyond the buffer.
  bool SetNotificationPositions(const std::vector<AudioNotifyPosition>& positions);
  // A new stopped buffer at position 0 over the same samples, with this buffer's volume and
  // flags (no notifications). Null when the device is gone.
  CAudioBuffer* Duplicate() const;

  const WaveFormat& GetFormat() const { return m_samples->format; }
  uint32_t GetSize() const { return static_cast<uint32_t>(m_samples->bytes.size()); }

 private:
  friend class CAudioDevice;
  struct Samples {
    WaveFormat format;
    std::vector<uint8_t> bytes;
  };

  CAudioBuffer(CAudioDevice* device, std::shared_ptr<Samples> samples, uint32_t flags);
  // Mixes `frames` output frames into `acc` (interleaved stereo floats) and advances. Called by
  // the device with its lock held.
  void MixInto(float* acc, uint32_t frames, uint32_t outputRate, bool audible);
  template <int Bits, int Channels>
  uint32_t MixFrames(float* acc, uint32_t frames, uint64_t step, float gain, uint64_t* wraps);
  void SignalCrossed(uint64_t startFrame, uint64_t endFrame) const;

  CAudioDevice* m_device;
  std::shared_ptr<Samples> m_samples;
  uint32_t m_flags;
  uint32_t m_frameCount;
  uint64_t m_position = 0;  // in frames, 32.32 fixed point
  bool m_playing = false;
  bool m_looping = false;
  int32_t m_volume = kVolumeFull;
  float m_gain = 1.0f;
  std::vector<AudioNotifyPosition> m_notify;
};
