// The backlog screen: up to five pages of the message log at a time over the game picture,
// oldest at the top, with a scroll bar whose knob can be dragged, up and down arrows, and a
// speaker icon on every shown page with a voice that replays it. Looping effects pause while
// it is open; scrolling past the newest page closes it.
#pragma once

#include "screens/SystemScreenManager.h"
#include "ui/SystemScreen.h"

class CBacklogScreen : public CSystemScreen {
 public:
  static constexpr int32_t kPlaces = 5;
  static constexpr int32_t kUp = 5;
  static constexpr int32_t kBar = 6;
  static constexpr int32_t kDown = 7;
  static constexpr int32_t kKnobX = 728;
  static constexpr int32_t kKnobTop = 33;
  static constexpr int32_t kKnobTravel = 438;

  explicit CBacklogScreen(CSystemScreenManager& manager);

  bool Start() override;
  void OnOpening() override;
  void OnClosing() override;
  int32_t ValidateButton(int32_t button) override;
  void OnLButtonDown(uint32_t flags, SurfacePoint point) override;
  void OnRButtonDown(uint32_t flags, SurfacePoint point) override;
  void OnMouseMove(uint32_t flags, SurfacePoint point) override;
  void OnMouseWheel(uint32_t flags, int32_t delta, SurfacePoint point) override;
  void OnEscapeDown() override;
  void OnUpDown() override;
  void OnDownDown() override;
  void OnPageUpDown() override;
  void OnPageDownDown() override;
  void OnHomeUp() override;
  void OnEndUp() override;
  void OnActivate(int32_t button) override;

  // The view from m_position onto layer L, with the knob picture (1-3), the arrows' states
  // (0-2) and, while the knob is dragged, the point it is dragged to.
  void DrawPages(int32_t layer, int32_t knob, int32_t up, int32_t down, const SurfacePoint* drag);
  void Close();
  bool PageHasVoice(int32_t page);

  int32_t m_position = 0;
  int32_t m_pageCount = 0;
  uint8_t m_pressedOnBar = 0;
  SpriteDesc m_cleanPage;
  SpriteDesc m_iconPatches[kPlaces];
  SurfacePoint m_knobPos{kKnobX, kKnobTop};
  int32_t m_lastCursorY = 0;
  uint8_t m_knobGrabbed = 0;

 private:
  int32_t Newest() const { return m_pageCount > 0 ? m_pageCount - 1 : 0; }
  // The icon group of the page's first entry's character.
  int32_t IconGroup(int32_t page);
  int32_t KnobHeight() const;
  void Redraw();
  // One page back or forward as if the arrow was clicked.
  void Step(int32_t arrow);
  void DrawButtonState(int32_t state, int32_t button, bool withSound) override;

  CSystemScreenManager& m_manager;
};
