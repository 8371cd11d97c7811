// The software mixer behind every sound: it sums the playing secondary buffers into 16-bit
// stereo at the output rate and hands the mix to a sink (the SDL audio device, a null sink that
// only lets time pass, or a capture sink that tests read).
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/AudioBuffer.h"

enum class AudioSinkKind { Sdl, Null, Capture };

class CAudioDevice {
 public:
  // Which sink the next Create opens (process-wide; tests choose the capture or null sink).
  // While the headless platform backend is installed the SDL sink is never opened: the null
  // sink takes its place.
  static void SetSinkKind(AudioSinkKind kind);
  static AudioSinkKind GetSinkKind();

  // Opens the output at `rate` (16-bit stereo). Null when the sink cannot be opened (no audio
  // device) or the rate is 0.
  static CAudioDevice* Create(uint32_t rate);
  ~CAudioDevice();
  CAudioDevice(const CAudioDevice&) = delete;
  CAudioDevice& operator=(const CAudioDevice&) = delete;

  // A stopped buffer of `bytes` bytes (rounded down to whole blocks) in a playable PCM format,
  // zero-filled. Null for another format or fewer bytes than one block.
  CAudioBuffer* CreateBuffer(const WaveFormat& format, uint32_t bytes, uint32_t flags);

  // While inactive only buffers created with kAudioBufferGlobalFocus are heard; the others go on
  // playing silently.
  void SetAppActive(bool active);

  uint32_t GetRate() const { return m_rate; }
  AudioSinkKind GetKind() const { return m_kind; }

  // Mixes the next `frames` frames into `out` (interleaved left, right) and advances every
  // playing buffer, signalling the notifications crossed. The SDL sink calls it from its
  // callback; with the null and capture sinks the owner calls it.
  void Render(int16_t* out, uint32_t frames);
  // Capture sink: the next `frames` frames of the mix.
  std::vector<int16_t> Capture(uint32_t frames);
  // Null sink: lets `ms` milliseconds of output pass.
  void Advance(uint32_t ms);

 private:
  friend class CAudioBuffer;
  CAudioDevice(AudioSinkKind kind, uint32_t rate) : m_kind(kind), m_rate(rate) {}
  bool OpenSdl();
  void Register(CAudioBuffer* buffer);
  void Unregister(CAudioBuffer* buffer);

  AudioSinkKind m_kind;
  uint32_t m_rate;
  uint32_t m_sdlDevice = 0;
  bool m_active = true;
  // Guards the buffer list and every buffer's play state; held only while mixing one period
  // or changing one buffer, never while the engine holds a lock of its own.
  mutable std::mutex m_mutex;
  std::vector<CAudioBuffer*> m_buffers;
};
