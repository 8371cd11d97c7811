/*
 * Copies changed parts of the window's picture into m_picture and widens m_changed around them;
 * once TakeDue agrees, the caller takes the box with TakeChanged, shows it and reports OnShown.
 */
#include "platform/PresentPacer.h"

#include <algorithm>
#include <cstring>

CPresentPacer::CPresentPacer() : m_picture(static_cast<size_t>(kClientWidth) * kClientHeight * 4, 0) {}

bool CPresentPacer::OnChanged(const uint8_t* pixels, int32_t pitch, const PlatformRect& rect,
                              uint32_t now) {
  PlatformRect r{std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, kClientWidth),
                 std::min(rect.bottom, kClientHeight)};
  if (!pixels || r.IsEmpty()) return false;
  const size_t bytes = static_cast<size_t>(r.Width()) * 4;
  for (int32_t y = r.top; y < r.bottom; ++y)
    std::memcpy(&m_picture[static_cast<size_t>(y) * GetPitch() + static_cast<size_t>(r.left) * 4],
                pixels + static_cast<size_t>(y) * pitch + static_cast<size_t>(r.left) * 4, bytes);
  if (m_changed.IsEmpty()) {
    m_changed = r;
  } else {
    // One box covers both: {0, 0, 10, 10} and {790, 590, 800, 600} give the whole 800x600. The
    // extra area is right too, as m_picture keeps earlier content.
    m_changed = {std::min(m_changed.left, r.left), std::min(m_changed.top, r.top),
                 std::max(m_changed.right, r.right), std::max(m_changed.bottom, r.bottom)};
  }
  m_pending = true;
  return TakeDue(now, false);
}

bool CPresentPacer::TakeDue(uint32_t now, bool force) {
  if (!m_pending) return false;
  // Unsigned subtraction survives the counter's wrap: from 0xFFFFFFFA to 4 is 10 ms, still under
  // 15.
  if (!force && m_shownOnce && now - m_lastShown < kMinIntervalMs) return false;
  m_pending = false;
  return true;
}

PlatformRect CPresentPacer::TakeChanged() {
  PlatformRect r = m_changed;
  m_changed = {};
  return r;
}

void CPresentPacer::Clear() {
  m_pending = false;
  m_changed = {};
}
