// Pressed and released bit sets of the 256 virtual-key codes (1 left, 2 right, 4 middle mouse
// button), filled by the window's key and mouse handlers and read by the whole engine.
#pragma once

#include <cstdint>

class CInputState {
 public:
  CInputState() = default;
  virtual ~CInputState();

  // Pressed set, released cleared.
  void Press(uint32_t vk);
  // Released set, pressed cleared.
  void Release(uint32_t vk);
  bool IsPressed(uint32_t vk) const { return Bit(m_pressed, vk); }
  bool IsReleased(uint32_t vk) const { return Bit(m_released, vk); }
  void SetPressedBit(uint32_t vk, bool on) { SetBit(m_pressed, vk, on); }
  void SetReleasedBit(uint32_t vk, bool on) { SetBit(m_released, vk, on); }
  // Takes a release: true when vk was marked released, which is then cleared.
  bool ConsumeRelease(uint32_t vk);
  // Takes a finished press: true when a press of vk went up since it was last taken. Events
  // are handled in batches, so a quick click can go down and up before anyone looks at the
  // pressed set; the click wait still sees it here.
  bool TakeFinishedPress(uint32_t vk);
  // Forgets every press, release and finished press.
  void Clear();
  // Marks a mouse button released whose physical button went up (the up message may have been
  // delivered elsewhere, e.g. outside the window).
  void PollMouseButtons();
  // True while Ctrl or Shift is held, and once per new press of the left button or Enter:
  // long effects call it to end early.
  bool IsSkipRequested();

  uint32_t m_pressed[8] = {};
  uint32_t m_released[8] = {};
  uint32_t m_finished[8] = {};  // a press went up and nobody has taken it

 private:
  static bool Bit(const uint32_t* set, uint32_t vk) {
    vk &= 0xFF;
    return (set[vk / 32] >> (vk % 32)) & 1u;
  }
  static void SetBit(uint32_t* set, uint32_t vk, bool on) {
    vk &= 0xFF;
    if (on) set[vk / 32] |= 1u << (vk % 32);
    else set[vk / 32] &= ~(1u << (vk % 32));
  }
};

extern CInputState* g_input;
