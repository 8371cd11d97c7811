#include "sound/FadeThread.h"

#include "platform/PlatformBackend.h"

bool CFadeThread::Start(std::function<uint32_t(uint32_t now)> step) {
  m_quit = false;
  m_event.Reset();
  m_step = std::move(step);
  return m_thread.Start([this] { Run(); });
}

void CFadeThread::Stop() {
  m_quit = true;
  m_event.Set();
  m_thread.Join();
}

void CFadeThread::Run() {
  CSyncEvent* events[1] = {&m_event};
  uint32_t wait = kWaitInfinite;
  while (true) {
    WaitForAnyEvent(events, 1, wait);
    if (m_quit) break;
    // Reset before the step: a fade started while the step runs signals again and is seen.
    // Stop sets the quit flag before it signals, so a signal lost to the reset is seen too.
    m_event.Reset();
    if (m_quit) break;
    wait = m_step(PlatformTimeMs());
  }
}
