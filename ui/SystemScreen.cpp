// The system-screen base: lifecycle, the frame step and the player's input.
#include "ui/SystemScreen.h"

#include <algorithm>
#include <cstring>

namespace {

// Windows virtual-key codes. The two buttons are polled through IsKeyPressed in Update; the rest
// are matched in OnKeyDown and OnKeyUp, F4 only on release.
constexpr uint32_t kVkLeftButton = 1;
constexpr uint32_t kVkRightButton = 2;
constexpr uint32_t kVkTab = 9;
constexpr uint32_t kVkEnter = 13;
constexpr uint32_t kVkControl = 17;
constexpr uint32_t kVkEscape = 27;
constexpr uint32_t kVkPageUp = 33;
constexpr uint32_t kVkPageDown = 34;
constexpr uint32_t kVkEnd = 35;
constexpr uint32_t kVkHome = 36;
constexpr uint32_t kVkLeft = 37;
constexpr uint32_t kVkUp = 38;
constexpr uint32_t kVkRight = 39;
constexpr uint32_t kVkDown = 40;
constexpr uint32_t kVkF4 = 115;

bool SamePoint(SurfacePoint a, SurfacePoint b) { return a.x == b.x && a.y == b.y; }

}  // namespace

// Goes through Make() again because a caller can put null into the struct directly; Display(),
// Window() and Sound() dereference without a test.
CSystemScreen::CSystemScreen(const ScreenServices& services)
    : m_services(ScreenServices::Make(services.display, services.window, services.sound,
                                      services.surfaces)) {}

// Reset keeps the names, so they are freed here. It also releases sound channels, so the sound
// service must still exist when a screen is destroyed.
CSystemScreen::~CSystemScreen() {
  for (auto& name : m_resourceNames) name.reset();
  // Reset is virtual, but a derived part is gone by now: this runs the base's.
  CSystemScreen::Reset();
}

// Leaves alone the names, the dirty rectangle, m_defaultFocus, m_lastPoint and the saved menu and
// cursor values. A cleared link record holds zeros, which send each arrow to button 0, not to
// kNoButton.
void CSystemScreen::Reset() {
  m_hover = m_focus = m_keyButton = m_lastActivated = kNoButton;
  m_active = 0;
  m_phase = kPhaseIdle;
  for (auto& link : m_links) link = {};
  m_hitMask.reset();
  m_leftHeld = m_rightHeld = m_keyHeld = 0;
  for (int32_t i = 0; i < kLayerCount; ++i) EmptyLayer(i);
  for (auto& move : m_moves) FreeSpriteMove(move);
  m_movesRunning = 0;
  m_stripWidth = m_stripHeight = 0;
  Sound().ReleaseChannel(kSystemVoiceChannel);
  Sound().ReleaseChannel(kSystemSoundChannel);
}

// Start is virtual, so a derived screen's own Start runs here.
bool CSystemScreen::Restart(int32_t) { return Start(); }

// Reset has to come first, since it clears m_phase and m_active. Input stays refused until
// OnOpening moves the phase to 3 or 4.
bool CSystemScreen::Start() {
  Reset();
  m_savedMenuAllowed = Window().GetMenuAllowed();
  m_savedCursorKind = Window().GetCursorKind();
  m_phase = kPhaseOpening;
  m_active = 1;
  return true;
}

bool CSystemScreen::Update(uint32_t now, SurfacePoint cursor) {
  // Taken on entry, so a phase change made by OnMouseMove below is acted on in the next frame.
  const int32_t phase = m_phase;
  m_now = now;
  // Must precede the store to m_lastPoint, because OnMouseMove ignores a point equal to it.
  if (!SamePoint(cursor, m_lastPoint)) OnMouseMove(0, cursor);
  // Stored here too because OnMouseMove returns early while input is refused; movement during the
  // opening is thus not replayed later.
  m_lastPoint = cursor;
  m_leftHeld = Window().IsKeyPressed(kVkLeftButton) ? 1 : 0;
  m_rightHeld = Window().IsKeyPressed(kVkRightButton) ? 1 : 0;
  // Running sprite moves hold back the phase step, so OnRunning or OnClosing waits until they are
  // done.
  if (m_movesRunning) {
    UpdateSpriteMoves();
    return true;
  }
  switch (phase) {
    case kPhaseOpening:
      OnOpening();
      return true;
    case kPhaseRunning:
      OnRunning();
      return true;
    case kPhaseWaiting:
      OnWaiting();
      return true;
    case kPhaseClosing:
      // Window() is used after this call, so OnClosing must not destroy the screen.
      OnClosing();
      Window().ClearInput();
      return true;
    default:
      return false;
  }
}

bool CSystemScreen::OnGameLoaded() { return true; }

void CSystemScreen::OnOpening() {
  m_hover = m_focus = m_keyButton = kNoButton;
  // Needed even after Reset: OnKeyDown sets m_keyHeld after its handler returns, and that handler
  // may have restarted the screen.
  m_leftHeld = m_rightHeld = m_keyHeld = 0;
}

void CSystemScreen::OnRunning() {}
void CSystemScreen::OnWaiting() {}
// Reset puts the phase back to idle, which makes the next Update return false.
void CSystemScreen::OnClosing() { Reset(); }

// Returns true even if the clipped rectangle is empty and nothing was repainted.
bool CSystemScreen::FlushDirtyRect() {
  if (!m_dirty) return false;
  // The window only has its 800x600 client area; sprites may reach past it.
  SurfaceRect r = RectIntersection(m_dirtyRect, {0, 0, kMaskWidth, kMaskHeight});
  if (!r.IsEmpty()) Window().RepaintNow(r);
  // Inverted on purpose: with left and top at the maximum and right and bottom at 0, the first
  // AddDirtyRect inside the client area replaces all four edges.
  m_dirtyRect = {kMaskWidth, kMaskHeight, 0, 0};
  m_dirty = 0;
  return true;
}

// The impossible last point makes OnMouseMove treat the given point as new, so the button under a
// resting cursor gets its hover look.
void CSystemScreen::ResetMouse(SurfacePoint point) {
  m_lastPoint = {-1, -1};
  m_leftHeld = m_rightHeld = m_keyHeld = 0;
  OnMouseMove(0, point);
}

// The mask is stored row by row: point (10, 2) reads entry 2 * 800 + 10 = 1610. Without a mask, or
// outside it, 255 still goes through ValidateButton.
int32_t CSystemScreen::HitTest(SurfacePoint point) {
  int32_t b = kNoButton;
  if (m_hitMask && point.x >= 0 && point.x < kMaskWidth && point.y >= 0 && point.y < kMaskHeight)
    b = m_hitMask[static_cast<size_t>(point.y) * kMaskWidth + point.x];
  return ValidateButton(b);
}

// Moves from the hovered button if there is one, else from the focus. The first candidate comes
// from the start button's record, later ones from the record of the candidate just rejected. If
// button 2 has down = 5 and 5 is unusable, nextDown of button 5 is tried.
void CSystemScreen::MoveFocus(uint32_t vk) {
  if (m_focus != kNoButton) DrawButtonNormal(m_focus, false);
  if (m_hover != kNoButton) {
    DrawButtonNormal(m_hover, false);
    m_focus = m_hover;
    m_hover = kNoButton;
  }
  const int32_t old = m_focus;
  // Buttons without a link record (64 and up) count as no focus.
  const bool hasRecord = old >= 0 && old < kLinkCount;
  auto link = [&](int32_t b, bool next) -> int32_t {
    if (b < 0 || b >= kLinkCount) return kNoButton;
    const ButtonLinkRecord& r = m_links[b];
    switch (vk) {
      case kVkUp: return next ? r.nextUp : r.up;
      case kVkDown: return next ? r.nextDown : r.down;
      case kVkLeft: return next ? r.nextLeft : r.left;
      case kVkRight: return next ? r.nextRight : r.right;
      default: return next ? kNoButton : b;
    }
  };
  int32_t c = hasRecord ? link(old, false) : m_defaultFocus;
  // The step limit ends chains that loop among unusable buttons without coming back to the start.
  for (int32_t i = 0; i < 63; ++i) {
    if (ValidateButton(c) != kNoButton) break;
    c = link(c, true);
    if (c == old) break;
  }
  // Checked again because the loop can end on a candidate it has not validated, such as the start
  // button.
  const int32_t r = ValidateButton(c);
  // Sound only when the focus really moved.
  DrawButtonHover(r, r != old);
  FlushDirtyRect();
  m_focus = r;
  m_hover = kNoButton;
}

// An override must also accept 255 and numbers without a button, since callers pass mask values
// and links unchecked.
int32_t CSystemScreen::ValidateButton(int32_t button) { return button; }

// Only draws; the caller has to flush.
bool CSystemScreen::DropHoverAndFocus() {
  bool drew = false;
  if (m_focus != kNoButton) {
    DrawButtonNormal(m_focus, false);
    m_focus = kNoButton;
    drew = true;
  }
  if (m_hover != kNoButton) {
    DrawButtonNormal(m_hover, false);
    m_hover = kNoButton;
    drew = true;
  }
  return drew;
}

void CSystemScreen::OnLButtonDown(uint32_t, SurfacePoint point) {
  if (!AcceptsInput() || m_rightHeld || m_keyHeld) return;
  const int32_t b = HitTest(point);
  const bool drew = DropHoverAndFocus();
  if (b != kNoButton) {
    DrawButtonPressed(b, true);
    // Shows the pressed look before OnActivate runs; the second flush shows what OnActivate drew.
    FlushDirtyRect();
    // Set before OnActivate, so a Reset or a new focus made there is not overwritten.
    m_lastActivated = m_hover = m_focus = b;
    OnActivate(b);
    FlushDirtyRect();
  } else if (drew) {
    FlushDirtyRect();
  }
}

// Choosing happens on the press; the release only turns the pressed look back into hover,
// silently.
void CSystemScreen::OnLButtonUp(uint32_t, SurfacePoint point) {
  if (!AcceptsInput() || m_rightHeld || m_keyHeld) return;
  const int32_t b = HitTest(point);
  if (b == kNoButton) {
    if (m_hover != kNoButton) {
      DrawButtonNormal(m_hover, false);
      m_hover = kNoButton;
      FlushDirtyRect();
    }
    return;
  }
  if (m_hover != kNoButton) DrawButtonNormal(m_hover, false);
  DrawButtonHover(b, false);
  m_hover = b;
  FlushDirtyRect();
}

void CSystemScreen::OnRButtonDown(uint32_t, SurfacePoint) {
  if (!AcceptsInput() || m_leftHeld || m_keyHeld) return;
  DropHoverAndFocus();
  FlushDirtyRect();
}

void CSystemScreen::OnRButtonUp(uint32_t, SurfacePoint) {}
void CSystemScreen::OnMButtonDown(uint32_t, SurfacePoint) {}
void CSystemScreen::OnMButtonUp(uint32_t, SurfacePoint) {}

void CSystemScreen::OnMouseMove(uint32_t, SurfacePoint point) {
  if (!AcceptsInput() || m_rightHeld) return;
  const int32_t b = HitTest(point);
  if (SamePoint(point, m_lastPoint)) return;
  m_lastPoint = point;
  bool drew = false;
  // Mouse movement ends the keyboard focus. After a click on button 4, hover and focus are both 4:
  // moving within 4 draws nothing, while moving to 6 draws 4 normal once and then 6 hovered with
  // sound.
  if (m_focus != kNoButton) {
    if (m_hover != m_focus) {
      DrawButtonNormal(m_focus, false);
      drew = true;
    } else if (b != m_hover) {
      DrawButtonNormal(m_focus, false);
      // Cleared so the code below does not draw the same button normal a second time.
      m_hover = kNoButton;
      drew = true;
    }
    m_focus = kNoButton;
  }
  if (b == kNoButton) {
    if (m_hover != kNoButton) {
      DrawButtonNormal(m_hover, false);
      m_hover = kNoButton;
      drew = true;
    }
    if (drew) FlushDirtyRect();
    return;
  }
  if (b != m_hover) {
    if (m_hover != kNoButton) DrawButtonNormal(m_hover, false);
    DrawButtonHover(b, true);
    drew = true;
  }
  m_hover = b;
  if (drew) FlushDirtyRect();
}

void CSystemScreen::OnMouseWheel(uint32_t, int32_t, SurfacePoint) {}

void CSystemScreen::OnKeyDown(uint32_t vk, uint32_t, uint32_t) {
  if (!AcceptsInput() || m_leftHeld || m_rightHeld) return;
  switch (vk) {
    case kVkTab: OnTabDown(); break;
    case kVkEnter:
      // Once per press: a held Enter repeats key-downs without key-ups.
      if (!m_keyHeld) OnEnterDown();
      break;
    case kVkControl: OnControlDown(); break;
    case kVkEscape: OnEscapeDown(); break;
    case kVkPageUp: OnPageUpDown(); break;
    case kVkPageDown: OnPageDownDown(); break;
    case kVkEnd: OnEndDown(); break;
    case kVkHome: OnHomeDown(); break;
    case kVkLeft: OnLeftDown(); break;
    case kVkUp: OnUpDown(); break;
    case kVkRight: OnRightDown(); break;
    case kVkDown: OnDownDown(); break;
    default: break;
  }
  // Set for any key, even one without a handler; it blocks the mouse button handlers until a key
  // is released, but not OnMouseMove.
  m_keyHeld = 1;
}

void CSystemScreen::OnKeyUp(uint32_t vk, uint32_t, uint32_t) {
  if (!AcceptsInput()) return;
  switch (vk) {
    case kVkTab: OnTabUp(); break;
    case kVkEnter: OnEnterUp(); break;
    case kVkControl: OnControlUp(); break;
    case kVkEscape: OnEscapeUp(); break;
    case kVkPageUp: OnPageUpUp(); break;
    case kVkPageDown: OnPageDownUp(); break;
    case kVkEnd: OnEndUp(); break;
    case kVkHome: OnHomeUp(); break;
    case kVkLeft: OnLeftUp(); break;
    case kVkUp: OnUpUp(); break;
    case kVkRight: OnRightUp(); break;
    case kVkDown: OnDownUp(); break;
    case kVkF4: OnF4Up(); break;
    default: break;
  }
  m_keyHeld = 0;
}

// Acts on whatever m_keyButton holds and picks no button itself, so 255 can reach
// DrawButtonPressed and OnActivate. Unlike Enter, it runs again for each repeated key-down.
void CSystemScreen::OnEscapeDown() {
  DropHoverAndFocus();
  DrawButtonPressed(m_keyButton, true);
  OnActivate(m_keyButton);
  m_lastActivated = m_keyButton;
  FlushDirtyRect();
  m_keyHeld = 1;
}

void CSystemScreen::OnEscapeUp() {
  m_keyButton = kNoButton;
  FlushDirtyRect();
  m_keyHeld = 0;
}

void CSystemScreen::OnArrowKeyDown(uint32_t vk) {
  // While Enter holds a button down the focus stays put, as OnEnterUp makes that button the focus.
  if (m_keyButton == kNoButton) MoveFocus(vk);
}

void CSystemScreen::OnUpDown() { OnArrowKeyDown(kVkUp); }
void CSystemScreen::OnDownDown() { OnArrowKeyDown(kVkDown); }
void CSystemScreen::OnLeftDown() { OnArrowKeyDown(kVkLeft); }
void CSystemScreen::OnRightDown() { OnArrowKeyDown(kVkRight); }

void CSystemScreen::OnEnterDown() {
  // Keyboard focus wins over hover. The button is remembered so that OnEnterUp can restore its
  // look.
  m_keyButton = m_focus != kNoButton ? m_focus : m_hover;
  m_keyButton = ValidateButton(m_keyButton);
  if (m_keyButton == kNoButton) return;
  DrawButtonPressed(m_keyButton, true);
  OnActivate(m_keyButton);
  // Written after OnActivate, unlike in the mouse path: during the call it still names the
  // previous button, and a Reset in there leaves 255.
  m_lastActivated = m_keyButton;
  FlushDirtyRect();
}

void CSystemScreen::OnEnterUp() {
  if (m_keyButton != kNoButton) {
    if (m_phase == kPhaseRunning) {
      // Validated again because OnActivate may have made the button unusable.
      if (ValidateButton(m_keyButton) != kNoButton) DrawButtonHover(m_keyButton, false);
      else DrawButtonNormal(m_keyButton, false);
      FlushDirtyRect();
      m_focus = m_keyButton;
    } else {
      m_focus = kNoButton;
    }
  }
  m_keyButton = kNoButton;
}

void CSystemScreen::OnPageUpDown() {}
void CSystemScreen::OnPageUpUp() {}
void CSystemScreen::OnPageDownDown() {}
void CSystemScreen::OnPageDownUp() {}
void CSystemScreen::OnF4Up() {}
void CSystemScreen::OnTabDown() {}
void CSystemScreen::OnControlDown() {}
void CSystemScreen::OnHomeDown() {}
void CSystemScreen::OnEndDown() {}
void CSystemScreen::OnUpUp() {}
void CSystemScreen::OnDownUp() {}
void CSystemScreen::OnLeftUp() {}
void CSystemScreen::OnRightUp() {}
void CSystemScreen::OnTabUp() {}
void CSystemScreen::OnControlUp() {}
void CSystemScreen::OnHomeUp() {}
void CSystemScreen::OnEndUp() {}
void CSystemScreen::OnActivate(int32_t) {}
void CSystemScreen::DrawButtonNormal(int32_t button, bool withSound) {
  DrawButtonState(kStateNormal, button, withSound);
}
void CSystemScreen::DrawButtonHover(int32_t button, bool withSound) {
  DrawButtonState(kStateHover, button, withSound);
}
void CSystemScreen::DrawButtonPressed(int32_t button, bool withSound) {
  DrawButtonState(kStatePressed, button, withSound);
}
void CSystemScreen::DrawButtonState(int32_t, int32_t, bool) {}

// Keeps one bounding box, not a list: (10,10,20,20) and (700,500,710,510) become (10,10,710,510).
void CSystemScreen::AddDirtyRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  m_dirtyRect.left = std::min(m_dirtyRect.left, left);
  m_dirtyRect.top = std::min(m_dirtyRect.top, top);
  m_dirtyRect.right = std::max(m_dirtyRect.right, right);
  m_dirtyRect.bottom = std::max(m_dirtyRect.bottom, bottom);
  m_dirty = 1;
}

// A null text is ignored and keeps the old name. The copy is made before the old one is freed, so
// text may point to the stored name itself.
void CSystemScreen::SetResourceName(int32_t index, const char* text) {
  if (!text || index < 0 || index >= kNameCount) return;
  const size_t n = std::strlen(text);
  auto copy = std::make_unique<char[]>(n + 1);
  std::memcpy(copy.get(), text, n + 1);
  m_resourceNames[index] = std::move(copy);
}

// The pointer stays valid until this index is set again or the screen is destroyed; Reset does not
// affect it.
const char* CSystemScreen::GetResourceName(int32_t index) const {
  if (index < 0 || index >= kNameCount) return nullptr;
  return m_resourceNames[index].get();
}
