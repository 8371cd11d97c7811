#include "app/WorkerThread.h"

#include <functional>
#include <system_error>

CWorkerThread::~CWorkerThread() {
  // The routine may use its owner's data: wait for it rather than leave it running.
  if (m_thread && m_thread->joinable()) m_thread->join();
}

void CWorkerThread::CloseThreadHandle() {
  if (!m_thread) return;
  if (m_thread->joinable()) {
    if (m_state && m_state->done.load()) m_thread->join();
    else m_thread->detach();  // still running: it keeps its own state and ends by itself
  }
  m_thread.reset();
}

bool CWorkerThread::Start(Routine routine, void* argument) {
  if (m_thread && m_thread->joinable()) m_thread->join();
  m_thread.reset();
  m_running = 0;
  if (!routine) return false;
  auto state = std::make_shared<State>();
  try {
    m_thread = std::make_unique<std::thread>([routine, argument, state]() {
      state->exitCode.store(routine(argument));
      state->done.store(true);
    });
  } catch (const std::system_error&) {
    // The library reports a failed thread creation by throwing; the engine answers false.
    m_thread.reset();
    return false;
  }
  m_state = state;
  m_threadId = static_cast<uint32_t>(std::hash<std::thread::id>{}(m_thread->get_id()));
  m_running = 1;
  return true;
}

bool CWorkerThread::HasEnded() {
  if (!m_thread || m_running != 1) return true;
  if (!m_state || !m_state->done.load()) return false;
  m_thread->join();
  m_thread.reset();
  m_exitCode = m_state->exitCode.load();
  m_running = 0;
  return true;
}
