#include "platform/SyncThread.h"

#include <system_error>

CSyncThread::~CSyncThread() { Join(); }

bool CSyncThread::Start(std::function<void()> body) {
  if (m_thread.joinable() || !body) return false;
  m_running = true;
  // std::thread reports a failed start by throwing; the engine itself throws nothing, so the
  // failure is turned into a result here.
  try {
    m_thread = std::thread([this, body = std::move(body)] {
      body();
      m_running = false;
    });
  } catch (const std::system_error&) {
    m_running = false;
    return false;
  }
  return true;
}

void CSyncThread::Join() {
  if (m_thread.joinable()) m_thread.join();
}
