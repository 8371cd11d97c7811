#include "platform/SyncEvent.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

// One lock and one condition for all events: waiting for any of several events then needs no
// per-waiter bookkeeping, and the few sound threads never contend much.
// Never destroyed: a sound thread may still wait on them while the process exits, and a
// condition destroyed under a waiter hangs the exit.
std::mutex& EventLock() {
  static std::mutex* m = new std::mutex;
  return *m;
}

std::condition_variable& EventSignal() {
  static std::condition_variable* c = new std::condition_variable;
  return *c;
}

int FirstSignalled(CSyncEvent* const* events, size_t count) {
  for (size_t i = 0; i < count; ++i)
    if (events[i] && events[i]->IsSet()) return static_cast<int>(i);
  return kWaitTimedOut;
}

}  // namespace

void CSyncEvent::Set() {
  {
    std::lock_guard<std::mutex> lock(EventLock());
    m_signalled = true;
  }
  EventSignal().notify_all();
}

void CSyncEvent::Reset() {
  std::lock_guard<std::mutex> lock(EventLock());
  m_signalled = false;
}

bool CSyncEvent::IsSet() const { return m_signalled.load(); }

int WaitForAnyEvent(CSyncEvent* const* events, size_t count, uint32_t timeoutMs) {
  std::unique_lock<std::mutex> lock(EventLock());
  int found = FirstSignalled(events, count);
  if (found != kWaitTimedOut || timeoutMs == 0) return found;
  auto ready = [&] { return (found = FirstSignalled(events, count)) != kWaitTimedOut; };
  if (timeoutMs == kWaitInfinite) {
    EventSignal().wait(lock, ready);
  } else {
    EventSignal().wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
  }
  return found;
}
