/*
 * Keeps the installed backend in an atomic pointer, so threads can read it during a swap.
 */
#include "platform/PlatformBackend.h"

#include <atomic>
#include <chrono>

namespace {
std::atomic<CPlatformBackend*> g_backend{nullptr};
}

CPlatformBackend* GetPlatform() { return g_backend.load(); }

CPlatformBackend* SetPlatform(CPlatformBackend* backend) { return g_backend.exchange(backend); }

uint32_t PlatformTimeMs() {
  if (CPlatformBackend* backend = GetPlatform()) return backend->GetTimeMs();
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
  // Keeps the low 32 bits, so this clock wraps at 2^32 too.
  return static_cast<uint32_t>(ms.count());
}
