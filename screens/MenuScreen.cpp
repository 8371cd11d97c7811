/*
 * Runs the five-button menu as a sequence of phases. Start prepares layers, links and the table of
 * button states, OnOpening composes the states and starts the slide-in, and OnWaiting polls until
 * the sprite moves end. What follows depends on m_slideState: after a slide-in the menu takes
 * input, after a slide-out it closes. Choosing another screen skips the slide-out, because
 * OnActivate goes straight to the closing phase.
 */
#include "screens/MenuScreen.h"

#include "screens/SystemScreenManager.h"
#include "ui/SystemSounds.h"

namespace {

// Layers: 0 the game picture, 2 the button parts, 7 a capture of the game taken at start (the
// picture without the menu), 9 the button-state strip.
constexpr int32_t kPartsLayer = 2;
constexpr int32_t kGameLayer = 7;
constexpr int32_t kStripLayer = 9;

// Delays of the four slides: load first, then save and options together, then the backlog.
constexpr uint32_t kSlideDelays[4] = {66, 33, 66, 99};

}  // namespace

CMenuScreen::CMenuScreen(const ScreenServices& services, CSystemScreenManager& manager)
    : CSystemScreen(services), m_manager(manager) {
  SetResourceName(0, "MENU.pxq");
  SetResourceName(1, "menu_s.PXM");
  SetResourceName(2, "");
}

// Any layer or mask that fails to load undoes the whole start through Reset, so OnOpening can
// count on all of them.
bool CMenuScreen::Start() {
  CSystemScreen::Start();
  if (!AttachSharedLayer(0, kLayerCapturedScreen) || !LoadImageLayer(kPartsLayer, GetResourceName(0)) ||
      !AttachSharedLayer(kGameLayer, kLayerOwnCapture) || !CreateLayer(kStripLayer, 512, 480) ||
      !LoadHitMask(GetResourceName(1))) {
    Reset();
    return false;
  }
  // The links form a ring: adding 4 modulo 5 steps back by one, so button 0 has 4 above it and 1
  // below.
  for (int32_t i = 0; i < kButtonCount; ++i) {
    const uint8_t up = uint8_t((i + 4) % kButtonCount), down = uint8_t((i + 1) % kButtonCount);
    SetButtonLinks(i, up, down, up, down, up, down, up, down);
    m_buttons[i] = {};
    // Four consecutive parts belong to each button, the last being the disabled picture: button 3
    // uses parts 13, 14, 15 and 16.
    SetButtonStateParts(m_buttons[i], 0, kPartsLayer, 1 + 4 * i, 2 + 4 * i, 3 + 4 * i, 4 + 4 * i);
  }
  SetDefaultFocus(0);
  m_slideState = kNotSlid;
  return true;
}

bool CMenuScreen::IsAllowed(int32_t button) const {
  CScreenManagerHost& host = m_manager.GetHost();
  switch (button) {
    case kSave: return host.IsSaveAllowed();
    case kLoad: return host.IsLoadAllowed();
    case kBacklog: return host.LogHasTwoPages();
    default: return true;
  }
}

void CMenuScreen::OnOpening() {
  SetSpriteDesc(m_restore, 0, kGameLayer, 0, 0, kMaskWidth, kMaskHeight, 0, 0);
  // The states are composed over the plain game picture, before anything of the menu is drawn.
  for (ButtonStateTable& table : m_buttons)
    if (!BuildButtonStates(kStripLayer, table)) {
      Reset();
      return;
    }
  // Only the close button is drawn here; the other four arrive as moving sprites.
  if (!DrawSprite(0, m_buttons[kClose].states[kStateNormal])) {
    Reset();
    return;
  }
  Slide(0);
  Window().SetDefaultCursorKind(3);
  SetMenuAllowed(Window(), 0);
  m_idle = 0;
  FlushDirtyRect();
  CSystemScreen::OnOpening();
  m_phase = kPhaseWaiting;
}

// Each button travels between its own place and x 640, showing part 1 + 4 * i when allowed and
// part 4 + 4 * i when not: a disabled load button slides as part 8.
void CMenuScreen::Slide(int32_t out) {
  for (int32_t i = 0; i < kClose; ++i) {
    SpriteDesc d;
    const uint32_t part = uint32_t(IsAllowed(i) ? 1 + 4 * i : 4 + 4 * i);
    if (!GetPartSpriteDesc(d, kPartsLayer, part)) continue;
    const int32_t fromX = out ? d.x : kSlideX, toX = out ? kSlideX : d.x;
    StartSpriteMove(kPartsLayer, d.srcX, d.srcY, d.width, d.height, fromX, d.y, toX, d.y, kSlideMs,
                    kSlideDelays[i]);
  }
  // The state is set when the slide starts, not when it ends, so kSlidIn alone does not mean that
  // the buttons have landed; m_movesRunning tells that.
  m_slideState = out ? kSlidingOut : kSlidIn;
}

void CMenuScreen::OnWaiting() {
  if (m_movesRunning) return;
  if (m_slideState == kSlidIn) {
    m_phase = kPhaseRunning;
    // Mouse moves are dropped during the slide, so the button under the pointer is worked out here
    // once the pictures have landed.
    const int32_t b = HitTest(m_lastPoint);
    DrawButtonHover(b, false);
    m_hover = b;
    FlushDirtyRect();
  } else if (m_slideState == kSlidingOut) {
    m_phase = kPhaseClosing;
    FlushDirtyRect();
  }
}

void CMenuScreen::OnClosing() {
  m_idle = 1;
  Window().SetDefaultCursorKind(m_savedCursorKind);
  SetMenuAllowed(Window(), m_savedMenuAllowed);
  Reset();
}

// During the slide-out every button is refused.
int32_t CMenuScreen::ValidateButton(int32_t button) {
  if (m_slideState == kSlidingOut) return kNoButton;
  if ((button == kSave || button == kLoad || button == kBacklog) && !IsAllowed(button)) return kNoButton;
  return button;
}

void CMenuScreen::OnLButtonDown(uint32_t flags, SurfacePoint point) {
  // A click during a slide lands the buttons first, then acts on what lies under it.
  FinishSpriteMoves();
  CSystemScreen::OnLButtonDown(flags, point);
}

// While the buttons are moving, a right click lands them and goes to the base handler; otherwise
// it acts as the close button.
void CMenuScreen::OnRButtonDown(uint32_t flags, SurfacePoint point) {
  if (!AcceptsInput() || m_leftHeld || m_keyHeld) return;
  if (m_movesRunning) {
    FinishSpriteMoves();
    CSystemScreen::OnRButtonDown(flags, point);
  } else {
    OnActivate(kClose);
  }
}

void CMenuScreen::OnMouseMove(uint32_t flags, SurfacePoint point) {
  if (!m_movesRunning) CSystemScreen::OnMouseMove(flags, point);
}

void CMenuScreen::OnEscapeDown() {
  if (m_movesRunning) {
    FinishSpriteMoves();
    CSystemScreen::OnEscapeDown();
  } else {
    OnActivate(kClose);
  }
}

void CMenuScreen::Restore() { DrawSprite(0, m_restore); }

void CMenuScreen::OnActivate(int32_t button) {
  switch (button) {
    case kSave:
      if (!m_manager.GetHost().IsSaveAllowed()) return;
      PlaySystemSound(Sound(), kSoundDecide, true);
      Restore();
      m_manager.OpenSave();
      m_phase = kPhaseClosing;
      break;
    case kLoad:
      PlaySystemSound(Sound(), kSoundDecide, true);
      Restore();
      m_manager.OpenLoad();
      m_phase = kPhaseClosing;
      break;
    case kOptions:
      PlaySystemSound(Sound(), kSoundDecide, true);
      // The game picture must be back on layer 0 before the next screen opens: the options page
      // copies that layer as the picture to return to.
      Restore();
      m_manager.OpenOptions();
      m_phase = kPhaseClosing;
      break;
    case kBacklog:
      PlaySystemSound(Sound(), kSoundDecide, true);
      Restore();
      m_manager.OpenBacklog();
      m_phase = kPhaseClosing;
      break;
    case kClose:
      PlaySystemSound(Sound(), kSoundDecide, true);
      Restore();
      // The phase goes back to waiting so that OnWaiting can see the slide end and only then start
      // closing.
      Slide(1);
      m_phase = kPhaseWaiting;
      break;
    default:
      break;
  }
}

void CMenuScreen::DrawButtonState(int32_t state, int32_t button, bool withSound) {
  if (m_slideState == kSlidingOut || state > kStatePressed || button < 0 || button >= kButtonCount) return;
  // Permission is asked again at each draw, and a button that is not allowed gets its disabled
  // picture whatever state was asked for.
  const SpriteDesc& sprite = m_buttons[button].states[IsAllowed(button) ? state : kStateDisabled];
  const bool drew = DrawSprite(0, sprite);
  if (drew && state == kStateHover && withSound) PlaySystemSound(Sound(), kSoundHover, true);
}
