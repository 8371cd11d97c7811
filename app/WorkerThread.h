// A second thread the script engine runs during blocking effects; the owner polls HasEnded.
// The thread is always joined (or, when it never ends, detached at exit), never dropped.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

class CWorkerThread {
 public:
  using Routine = uint32_t (*)(void* argument);

  CWorkerThread() = default;
  ~CWorkerThread();
  CWorkerThread(const CWorkerThread&) = delete;
  CWorkerThread& operator=(const CWorkerThread&) = delete;

  // Starts routine(argument). A previous thread is joined first. False when no thread starts.
  bool Start(Routine routine, void* argument);
  // True when no thread was started or it has ended (then it is joined).
  bool HasEnded();
  // Joins an ended or running thread and forgets it.
  void CloseThreadHandle();

  uint8_t m_running = 0;
  uint32_t m_threadId = 0;
  uint32_t m_exitCode = 0;

 private:
  // Shared with the thread, so a detached thread never writes into a destroyed owner.
  struct State {
    std::atomic<bool> done{false};
    std::atomic<uint32_t> exitCode{0};
  };
  std::unique_ptr<std::thread> m_thread;
  std::shared_ptr<State> m_state;
};
