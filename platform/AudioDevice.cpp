/*
 * Every path to the output goes through Render: SDL's callback calls it on its own thread, while
 * Capture and Advance call it for the owner. Render asks each registered buffer to add itself to a
 * float accumulator, then clamps the sum to 16 bits. One mutex guards the buffer list and the
 * buffers' play state against that callback. Buffers register themselves when constructed and are
 * not owned here, so they may outlive the device.
 */
#include "platform/AudioDevice.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/HeadlessBackend.h"

namespace {

std::atomic<AudioSinkKind> g_sinkKind{AudioSinkKind::Sdl};

// Frames mixed in one pass; the accumulator lives on the stack so the callback never allocates.
constexpr uint32_t kMixChunk = 512;

void SdlCallback(void* user, Uint8* stream, int len) {
  auto* device = static_cast<CAudioDevice*>(user);
  // A stereo 16-bit frame takes 4 bytes, so 4096 bytes are 1024 frames.
  device->Render(reinterpret_cast<int16_t*>(stream), static_cast<uint32_t>(len) / 4);
}

}  // namespace

void CAudioDevice::SetSinkKind(AudioSinkKind kind) { g_sinkKind = kind; }
AudioSinkKind CAudioDevice::GetSinkKind() { return g_sinkKind; }

CAudioDevice* CAudioDevice::Create(uint32_t rate) {
  if (rate == 0) return nullptr;
  AudioSinkKind kind = g_sinkKind;
  // Under the headless backend nothing may reach a real device: the null sink stands in.
  if (kind == AudioSinkKind::Sdl && dynamic_cast<CHeadlessBackend*>(GetPlatform()))
    kind = AudioSinkKind::Null;
  auto* device = new CAudioDevice(kind, rate);
  // On failure m_sdlDevice is still 0 and OpenSdl has already released the audio subsystem, so the
  // destructor does not release it again.
  if (device->m_kind == AudioSinkKind::Sdl && !device->OpenSdl()) {
    delete device;
    return nullptr;
  }
  return device;
}

bool CAudioDevice::OpenSdl() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec want{};
  want.freq = static_cast<int>(m_rate);
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = SdlCallback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts to whatever the hardware takes.
  SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (id == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  m_sdlDevice = id;
  // SDL opens devices paused; callbacks start only here, once the setup is complete.
  SDL_PauseAudioDevice(id, 0);
  return true;
}

CAudioDevice::~CAudioDevice() {
  // Close before taking the mutex: a running callback needs that mutex in Render, so closing with
  // it held could deadlock.
  if (m_sdlDevice) {
    SDL_CloseAudioDevice(m_sdlDevice);  // waits for a running callback
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  std::lock_guard<std::mutex> lock(m_mutex);
  for (CAudioBuffer* b : m_buffers) {
    // Remaining buffers are cut loose, not deleted. With a null device their methods and
    // destructor no longer touch this object.
    b->m_device = nullptr;
    b->m_playing = false;
  }
  m_buffers.clear();
}

CAudioBuffer* CAudioDevice::CreateBuffer(const WaveFormat& format, uint32_t bytes, uint32_t flags) {
  if (!format.IsPlayablePcm() || bytes < format.blockAlign) return nullptr;
  auto samples = std::make_shared<CAudioBuffer::Samples>();
  samples->format = format;
  samples->format.avgBytesPerSec = format.samplesPerSec * format.blockAlign;
  samples->format.cbSize = 0;
  samples->format.extra.clear();
  // 8-bit silence is 128, 16-bit silence 0.
  samples->bytes.assign(bytes - bytes % format.blockAlign, format.bitsPerSample == 8 ? 128 : 0);
  return new CAudioBuffer(this, std::move(samples), flags);
}

void CAudioDevice::SetAppActive(bool active) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_active = active;
}

void CAudioDevice::Register(CAudioBuffer* buffer) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_buffers.push_back(buffer);
}

void CAudioDevice::Unregister(CAudioBuffer* buffer) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_buffers.erase(std::remove(m_buffers.begin(), m_buffers.end(), buffer), m_buffers.end());
}

void CAudioDevice::Render(int16_t* out, uint32_t frames) {
  float acc[2 * kMixChunk];
  while (frames > 0) {
    uint32_t n = std::min(frames, kMixChunk);
    std::fill_n(acc, 2 * n, 0.0f);
    {
      // Locked for each chunk, not the whole request, so control calls can get in between chunks.
      std::lock_guard<std::mutex> lock(m_mutex);
      for (CAudioBuffer* b : m_buffers)
        b->MixInto(acc, n, m_rate, m_active || (b->m_flags & kAudioBufferGlobalFocus));
    }
    for (uint32_t i = 0; i < 2 * n; ++i) {
      // Buffers add up without a limit in float, and only the final sum is clamped: 0.75 + 0.75
      // gives 49152, which becomes 32767.
      float v = std::clamp(acc[i] * 32768.0f, -32768.0f, 32767.0f);
      out[i] = static_cast<int16_t>(std::lrintf(v));
    }
    out += 2 * n;
    frames -= n;
  }
}

std::vector<int16_t> CAudioDevice::Capture(uint32_t frames) {
  std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
  Render(out.data(), frames);
  return out;
}

void CAudioDevice::Advance(uint32_t ms) {
  // The product is 64-bit so that long times do not overflow. A fraction of a frame is dropped: 10
  // ms at 44100 Hz is 441 frames, 1 ms is 44.
  uint64_t frames = static_cast<uint64_t>(m_rate) * ms / 1000;
  int16_t scratch[2 * kMixChunk];
  while (frames > 0) {
    uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(frames, kMixChunk));
    Render(scratch, n);
    frames -= n;
  }
}
