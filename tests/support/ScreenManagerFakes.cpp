/*
 * Simulates save slots in a map and timers on a clock that moves only when told to. Saving fills a
 * slot that the read methods and LoadSlot then find. Pause and AdvanceTime run due timers inside
 * the call, so a test needs no real waiting.
 */
#include "tests/support/ScreenManagerFakes.h"

#include <algorithm>
#include <cstring>
#include <string>

bool CScreenFakeSaves::ReadSlotTime(int32_t slot, SlotSaveTime& out) {
  auto it = m_slots.find(slot);
  if (it == m_slots.end()) return false;
  out = it->second.time;
  return true;
}

bool CScreenFakeSaves::ReadSlotTexts(int32_t slot, uint8_t* out160) {
  auto it = m_slots.find(slot);
  if (it == m_slots.end()) return false;
  // The filler shows up a caller that uses bytes beyond the texts stored.
  std::memset(out160, 0xEE, kSlotTextsSize);  // what a reader must not rely on
  if (!it->second.texts.empty())
    std::memcpy(out160, it->second.texts.data(), std::min(it->second.texts.size(), kSlotTextsSize));
  return true;
}

size_t CScreenFakeSaves::ReadSlotThumbnail(int32_t slot, uint8_t* out, size_t size) {
  m_thumbnailReads.push_back(slot);
  auto it = m_slots.find(slot);
  if (it == m_slots.end()) return 0;
  const size_t n = std::min(size, it->second.thumbnail.size());
  if (n) std::memcpy(out, it->second.thumbnail.data(), n);
  return n;
}

bool CScreenFakeSaves::SaveSlot(int32_t slot) {
  m_calls.push_back("save " + std::to_string(slot));
  if (m_saveFails) return false;
  Slot s = m_slots.count(-1) ? m_slots[-1] : Slot{};
  if (!m_slots.count(-1)) s.time = m_saveTime, ++m_saveTime.second;
  s.thumbnail = m_nextThumbnail;
  m_slots[slot] = s;
  // Slots from 50 up do not become the latest: saving 3 and then 50 leaves m_latest at 3.
  if (slot < 50) m_latest = slot;
  return true;
}

bool CScreenFakeSaves::LoadSlot(int32_t slot) {
  m_calls.push_back("load " + std::to_string(slot));
  return !m_loadFails && m_slots.count(slot) != 0;
}

void CScreenFakeManagerHost::Pause(uint32_t ms) {
  m_calls.push_back("pause " + std::to_string(ms));
  AdvanceTime(ms);
}

uint32_t CScreenFakeManagerHost::StartTimer(uint32_t ms, std::function<void()> fn) {
  // 0 stands for failure, which is why ids start at 1.
  if (m_timersFail) return 0;
  const uint32_t id = m_nextTimer++;
  m_timers[id] = Timer{m_now + ms, std::move(fn)};
  return id;
}

void CScreenFakeManagerHost::AdvanceTime(uint32_t ms) {
  const uint32_t end = m_now + ms;
  for (;;) {
    auto due = m_timers.end();
    // The signed difference keeps the order right when the clock wraps: due 4 against end
    // 0xFFFFFFFE gives 6, so not yet due. On equal times the lower id runs first.
    for (auto it = m_timers.begin(); it != m_timers.end(); ++it)
      if (int32_t(it->second.due - end) <= 0 && (due == m_timers.end() || int32_t(it->second.due - due->second.due) < 0))
        due = it;
    if (due == m_timers.end()) break;
    m_now = due->second.due;
    // Taken out and erased before it runs, so the callback may start or cancel timers freely. One
    // it starts that is due by end runs in this same loop, so a callback must not keep restarting
    // itself with 0 ms.
    std::function<void()> fn = std::move(due->second.fn);
    m_timers.erase(due);
    fn();
  }
  m_now = end;
}
