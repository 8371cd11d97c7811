/*
 * Builds a buffer of silence, fills it and loops it at the lowest volume until Destroy or the next
 * Create. A failure on the way leaves no buffer behind.
 */
#include "sound/SilentBuffer.h"

#include <cstring>

bool CSilentBuffer::Create(CAudioDevice* device, uint32_t rate, uint16_t channels, uint16_t bits,
                           uint32_t ms) {
  Destroy();
  if (!device) return false;
  WaveFormat format = MakePcmFormat(rate, channels, bits);
  // 500 ms at 176,400 bytes per second give 88,200 bytes; the product is taken in 64 bits because
  // it can pass 32.
  uint64_t bytes = uint64_t{format.avgBytesPerSec} * ms / 1000;
  if (bytes > UINT32_MAX) return false;
  m_buffer.reset(device->CreateBuffer(format, static_cast<uint32_t>(bytes), 0));
  if (!m_buffer) return false;
  m_directSound = device;
  m_rate = rate;
  m_channels = channels;
  m_bits = bits;
  m_lengthMs = ms;
  // Needs m_bits, so the format fields are stored before this call.
  FillSilence();
  // Silent either way; at the lowest volume the mixer only moves its position.
  m_buffer->SetVolume(kVolumeSilent);
  m_buffer->SetCurrentPosition(0);
  if (!m_buffer->Play(true)) {
    m_buffer.reset();
    return false;
  }
  return true;
}

void CSilentBuffer::Destroy() {
  if (m_buffer) m_buffer->Stop();
  m_buffer.reset();
}

void CSilentBuffer::FillSilence() {
  if (!m_buffer) return;
  uint8_t *p1 = nullptr, *p2 = nullptr;
  uint32_t n1 = 0, n2 = 0;
  if (!m_buffer->Lock(0, 0, &p1, &n1, &p2, &n2)) return;
  // 8-bit PCM is unsigned with its midpoint at 0x80; wider samples are signed and rest at 0.
  uint8_t zero = m_bits == 8 ? 0x80 : 0;
  std::memset(p1, zero, n1);
  if (p2) std::memset(p2, zero, n2);
  m_buffer->Unlock();
}
