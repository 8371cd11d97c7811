// Manual-reset events and waiting for any of several with a time-out: what the sound threads use
// to sleep until a buffer position is crossed or a fade needs a step.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

inline constexpr uint32_t kWaitInfinite = 0xFFFFFFFFu;
inline constexpr int kWaitTimedOut = -1;

// Stays signalled from Set until Reset; every waiter sees it. Safe to use from any thread,
// including the audio callback (Set holds one short internal lock).
class CSyncEvent {
 public:
  CSyncEvent() = default;
  CSyncEvent(const CSyncEvent&) = delete;
  CSyncEvent& operator=(const CSyncEvent&) = delete;

  void Set();
  void Reset();
  bool IsSet() const;

 private:
  std::atomic<bool> m_signalled{false};
};

// Waits until one of `count` events is signalled or `timeoutMs` has passed (kWaitInfinite: no
// limit; 0: just test). Returns the index of the lowest signalled event, or kWaitTimedOut.
// Null entries are ignored. Nothing is reset: the events are manual-reset.
int WaitForAnyEvent(CSyncEvent* const* events, size_t count, uint32_t timeoutMs);
