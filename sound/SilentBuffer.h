// One silent looping buffer that the sound manager keeps playing for as long as its players
// exist, so the output never starves between sounds.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/AudioBuffer.h"
#include "platform/AudioDevice.h"

class CSilentBuffer {
 public:
  CSilentBuffer() = default;
  virtual ~CSilentBuffer() { Destroy(); }
  CSilentBuffer(const CSilentBuffer&) = delete;
  CSilentBuffer& operator=(const CSilentBuffer&) = delete;

  // Makes `ms` milliseconds of silence in the PCM format and plays it looping; false (and no
  // buffer) when it cannot be made or played.
  bool Create(CAudioDevice* device, uint32_t rate, uint16_t channels, uint16_t bits, uint32_t ms);
  void Destroy();
  void FillSilence();
  CAudioBuffer* GetBuffer() const { return m_buffer.get(); }

 private:
  std::unique_ptr<CAudioBuffer> m_buffer;
  CAudioDevice* m_directSound = nullptr;
  uint32_t m_rate = 0;
  uint16_t m_channels = 0;
  uint16_t m_bits = 0;
  uint32_t m_lengthMs = 0;
};
