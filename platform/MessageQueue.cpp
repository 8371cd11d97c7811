/*
 * Hands posted messages over in the order they arrived, with one mutex held around each access to
 * the deque.
 */
#include "platform/MessageQueue.h"

#include "platform/PlatformBackend.h"

void CMessageQueue::Post(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_messages.push_back(PostedMessage{message, wParam, lParam});
}

bool CMessageQueue::Take(PostedMessage& out) {
  std::lock_guard<std::mutex> guard(m_lock);
  // Testing and popping under one lock keeps two takers from getting the same message; out stays
  // untouched when empty.
  if (m_messages.empty()) return false;
  out = m_messages.front();
  m_messages.pop_front();
  return true;
}

bool CMessageQueue::IsEmpty() {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_messages.empty();
}

void CMessageQueue::Clear() {
  std::lock_guard<std::mutex> guard(m_lock);
  m_messages.clear();
}

CMessageQueue& GetMessageQueue() {
  static CMessageQueue queue;
  return queue;
}

void PostAppMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  GetMessageQueue().Post(message, wParam, lParam);
  // Wake only after queuing, or the loop could find nothing and wait again.
  if (CPlatformBackend* backend = GetPlatform()) backend->WakeUp();
}
