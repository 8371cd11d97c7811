// Thread-safe queue of posted messages (the engine's own message numbers, commands, close
// requests). Any thread posts; the message loop on the game thread takes them.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>

struct PostedMessage {
  uint32_t message = 0;
  uintptr_t wParam = 0;
  intptr_t lParam = 0;
};

class CMessageQueue {
 public:
  void Post(uint32_t message, uintptr_t wParam, intptr_t lParam);
  bool Take(PostedMessage& out);
  bool IsEmpty();
  void Clear();

 private:
  std::mutex m_lock;
  std::deque<PostedMessage> m_messages;
};

// The process's one posted-message queue.
CMessageQueue& GetMessageQueue();

// Posts a message to the main window and wakes the message loop. Thread-safe.
void PostAppMessage(uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0);
