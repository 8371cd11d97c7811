// A joinable thread whose owner can ask whether it still runs: the sound players end their
// threads by setting a quit flag, signalling an event and waiting for the thread to finish.
#pragma once

#include <atomic>
#include <functional>
#include <thread>

class CSyncThread {
 public:
  CSyncThread() = default;
  ~CSyncThread();  // joins a thread that was started and not yet joined
  CSyncThread(const CSyncThread&) = delete;
  CSyncThread& operator=(const CSyncThread&) = delete;

  // Starts `body` on a new thread. False when a thread is already held or cannot be started.
  bool Start(std::function<void()> body);
  // True from Start until `body` has returned.
  bool IsRunning() const { return m_running.load(); }
  // Waits for the thread to end; nothing when none was started.
  void Join();

 private:
  std::thread m_thread;
  std::atomic<bool> m_running{false};
};
