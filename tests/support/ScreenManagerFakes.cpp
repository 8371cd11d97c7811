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
