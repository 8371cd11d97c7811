#include "tests/support/ScreenManagerFakes.h"

#include <algorithm>
#include <cstring>

bool CScreenFakeSaves::ReadSlotTime(int32_t slot, SlotSaveTime& out) {
  auto it = m_slots.find(slot);
  if (it == m_slots.end()) return false;
  out = it->second.time;
  return true;
}

bool CScreenFakeSaves::ReadSlotTexts(int32_t slot, uint8_t* out160) {
  auto it = m_slots.find(slot);
  if (it == m_slots.end()) return false;
  std::memset(out160, 0xEE, kSlotTextsSize);  // what a reader must not rely on
  std::memcpy(out160, it->second.texts.data(), std::min(it->second.texts.size(), kSlotTextsSize));
  return true;
}

size_t CScreenFakeSaves::ReadSlotThumbnail(int32_t slot, uint8_t* out, size_t size) {
  m_thumbnailReads.push_back(slot);
  auto it = m_slots.find(slot);
  if (it == m_slots.end()) return 0;
  const size_t n = std::min(size, it->second.thumbnail.size());
  std::memcpy(out, it->second.thumbnail.data(), n);
  return n;
}

bool CScreenFakeSaves::SaveSlot(int32_t slot) {
  m_calls.push_back("save " + std::to_string(slot));
  if (m_saveFails) return false;
  Slot s = m_slots.count(-1) ? m_slots[-1] : Slot{};
  s.thumbnail = m_nextThumbnail;
  m_slots[slot] = s;
  if (slot < 50) m_latest = slot;
  return true;
}

bool CScreenFakeSaves::LoadSlot(int32_t slot) {
  m_calls.push_back("load " + std::to_string(slot));
  return !m_loadFails && m_slots.count(slot) != 0;
}
