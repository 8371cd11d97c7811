// The thread each sound player runs its fades on: it sleeps until signalled, runs one fade
// step and sleeps for as long as the step asks (or until the next signal), until stopped.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "platform/SyncEvent.h"
#include "platform/SyncThread.h"

class CFadeThread {
 public:
  CFadeThread() = default;
  ~CFadeThread() { Stop(); }
  CFadeThread(const CFadeThread&) = delete;
  CFadeThread& operator=(const CFadeThread&) = delete;

  // `step` gets the platform time and returns the wait before the next step (kWaitInfinite:
  // none until the next signal). False when the thread cannot be started.
  bool Start(std::function<uint32_t(uint32_t now)> step);
  // Wakes the thread for a step; also right for a player that steps itself (no thread).
  void Signal() { m_event.Set(); }
  bool IsSignalled() const { return m_event.IsSet(); }
  // Ends the thread and waits for it; nothing when none runs.
  void Stop();

 private:
  void Run();

  CSyncThread m_thread;
  CSyncEvent m_event;
  std::atomic<bool> m_quit{false};
  std::function<uint32_t(uint32_t)> m_step;
};
