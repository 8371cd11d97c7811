/*
 * Tracks key and button state as bit sets that handlers fill and other code polls or consumes.
 * Press and Release keep the pressed and released bits of a key opposite, while finished presses
 * stay until taken. Two methods also compare the sets with the physical keys, to catch lost
 * releases and to report skips.
 */
#include "app/InputState.h"

#include "platform/PlatformBackend.h"
#include "platform/VirtualKeys.h"

CInputState::~CInputState() = default;

void CInputState::Press(uint32_t vk) {
  SetBit(m_pressed, vk, true);
  SetBit(m_released, vk, false);
}

void CInputState::Release(uint32_t vk) {
  // Tested before the pressed bit is cleared below; a release without a known press leaves no
  // finished press.
  if (IsPressed(vk)) SetBit(m_finished, vk, true);
  SetBit(m_released, vk, true);
  SetBit(m_pressed, vk, false);
}

bool CInputState::ConsumeRelease(uint32_t vk) {
  if (!IsReleased(vk)) return false;
  SetBit(m_released, vk, false);
  return true;
}

bool CInputState::TakeFinishedPress(uint32_t vk) {
  if (!Bit(m_finished, vk)) return false;
  SetBit(m_finished, vk, false);
  return true;
}

void CInputState::Clear() {
  for (int i = 0; i < 8; ++i) m_pressed[i] = m_released[i] = m_finished[i] = 0;
}

void CInputState::PollMouseButtons() {
  CPlatformBackend* p = GetPlatform();
  if (!p) return;
  // The sets hold logical buttons but the platform is asked for physical ones, so swapped buttons
  // are crossed here.
  bool swap = p->AreMouseButtonsSwapped();
  if (IsPressed(VK_LBUTTON) && !p->IsKeyDown(swap ? VK_RBUTTON : VK_LBUTTON)) Release(VK_LBUTTON);
  if (IsPressed(VK_RBUTTON) && !p->IsKeyDown(swap ? VK_LBUTTON : VK_RBUTTON)) Release(VK_RBUTTON);
}

bool CInputState::IsSkipRequested() {
  CPlatformBackend* p = GetPlatform();
  if (!p) return false;
  uint32_t physicalLeft = p->AreMouseButtonsSwapped() ? VK_RBUTTON : VK_LBUTTON;
  // A press already reported stays consumed until its key goes up.
  if (IsPressed(VK_LBUTTON)) {
    // Clears the pressed bit alone, so a click used to skip leaves no release or finished press
    // behind. The next call can report a new press.
    if (!p->IsKeyDown(physicalLeft)) SetPressedBit(VK_LBUTTON, false);
    return false;
  }
  if (IsPressed(VK_RETURN)) {
    if (!p->IsKeyDown(VK_RETURN)) SetPressedBit(VK_RETURN, false);
    return false;
  }
  if (p->IsKeyDown(VK_CONTROL) || p->IsKeyDown(VK_SHIFT)) return true;
  if (p->IsKeyDown(physicalLeft)) {
    SetPressedBit(VK_LBUTTON, true);
    return true;
  }
  if (p->IsKeyDown(VK_RETURN)) {
    SetPressedBit(VK_RETURN, true);
    return true;
  }
  return false;
}
