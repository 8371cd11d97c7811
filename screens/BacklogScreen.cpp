/*
 * Shows the message log as a view of up to five pages starting at m_position, with the scroll bar
 * and arrows following that position. Start loads the layers and suspends looping channels,
 * OnOpening keeps copies of the game picture and of the empty page, and OnClosing brings picture
 * and loops back. Mouse, wheel and key handlers move m_position and then redraw through DrawPages,
 * which also records where the knob was drawn, so that the next press or drag is measured from
 * there. Close just switches the phase; the restoring waits for OnClosing.
 */
#include "screens/BacklogScreen.h"

#include <algorithm>

#include "ui/SystemSounds.h"

namespace {

constexpr int32_t kEffectChannels = 32;
constexpr int32_t kPlaceStep = 112;
constexpr int32_t kLayerPageBackground = 1;
constexpr int32_t kLayerParts = 2;
constexpr int32_t kLayerFirstView = 3;
constexpr int32_t kLayerClean = 4;
constexpr int32_t kLayerGame = 6;
constexpr int32_t kLayerText = 7;

// The five places start at y 28, 140, 252, 364 and 476.
int32_t PlaceY(int32_t k) { return 28 + kPlaceStep * k; }

}  // namespace

CBacklogScreen::CBacklogScreen(CSystemScreenManager& manager)
    : CSystemScreen(manager.GetScreenServices()), m_manager(manager) {}

// A page outside the log counts as silent, so callers may pass m_position + k unchecked. The
// buffer starts zeroed: if no name is written into it, the page has no voice.
bool CBacklogScreen::PageHasVoice(int32_t page) {
  if (page < 0 || page >= m_pageCount || !Sound().IsAvailable()) return false;
  CScreenGame& game = m_manager.GetGame();
  if (!game.GetAppSettings().voiceDataPresent) return false;
  char voice[16] = {};
  game.GetLogPageVoice(page, voice, sizeof voice);
  return voice[0] != 0;
}

// Characters share 15 icon groups: character 17 gives group 2, whose three state pictures are
// parts 16 to 18.
int32_t CBacklogScreen::IconGroup(int32_t page) {
  uint8_t character = 0;
  m_manager.GetGame().GetLogPageCharacter(page, character);
  return character % 15;
}

int32_t CBacklogScreen::KnobHeight() const {
  SpriteDesc knob;
  GetPartSpriteDesc(knob, kLayerParts, 1);
  return knob.height;
}

bool CBacklogScreen::Start() {
  CScreenGame& game = m_manager.GetGame();
  game.LayoutLog();
  m_position = 0;
  // The count is read after LayoutLog, so that it belongs to the layout just made and not to an
  // earlier one.
  m_pageCount = game.GetLogPageCount();
  m_pressedOnBar = 0;
  m_knobGrabbed = 0;
  const bool ok = CSystemScreen::Start() && AttachSharedLayer(0, kLayerCapturedScreen) &&
                  LoadImageLayer(kLayerPageBackground, "blog_b.pxq") &&
                  LoadImageLayer(kLayerParts, "blog_p.pxq") &&
                  CreateLayer(kLayerFirstView, kMaskWidth, kMaskHeight) &&
                  CreateLayer(kLayerClean, kMaskWidth, kMaskHeight) &&
                  CreateLayer(kLayerGame, kMaskWidth, kMaskHeight) &&
                  CreateLayer(kLayerText, kMaskWidth, kMaskHeight) && LoadHitMask("bl_s.PXM");
  if (!ok) {
    Reset();
    return false;
  }
  // Loops are suspended after every layer has loaded, so a failed start leaves them running.
  // OnClosing finds them again by their loop flag.
  if (Sound().IsAvailable())
    for (int32_t c = 0; c < kEffectChannels; ++c)
      if (game.GetLoopFlag(c)) game.SuspendLoopingChannel(c);
  return true;
}

void CBacklogScreen::OnOpening() {
  // Layer 0 still holds the game picture here. One copy is kept for OnClosing, the other becomes
  // the ground on which the first view is composed.
  Blit(0, 0, 0, 0, kMaskWidth, kMaskHeight, kLayerGame, 0, 0);
  Blit(0, 0, 0, 0, kMaskWidth, kMaskHeight, kLayerFirstView, 0, 0);
  DrawImagePart(kLayerFirstView, 1, kLayerPageBackground, 1);
  SpriteDesc page;
  GetPartSpriteDesc(page, kLayerPageBackground, 1);
  // The empty page is copied after its background is drawn and before DrawPages adds text. Any
  // later and the erasing copy would itself contain text, icons or the knob.
  Blit(0, kLayerFirstView, page.x, page.y, page.width, page.height, kLayerClean, 0, 0);
  SetSpriteDesc(m_cleanPage, 0, kLayerClean, 0, 0, page.width, page.height, page.x, page.y);
  // One patch of empty page for each place, used to wipe an icon before another state of it is
  // drawn.
  for (int32_t k = 0; k < kPlaces; ++k)
    SetSpriteDesc(m_iconPatches[k], 0, kLayerClean, 52, PlaceY(k), 80, 100, 52, PlaceY(k));
  // The log opens on its newest page, which stands alone in the top place.
  m_position = Newest();
  DrawPages(kLayerFirstView, 1, 0, 0, nullptr);
  Window().SetDefaultCursorKind(3);
  SetMenuAllowed(Window(), 0);
  m_idle = 0;
  TransitionToScreen(kLayerFirstView, 0, 0, kMaskWidth, kMaskHeight, 0, 0, 200, 0);
  CSystemScreen::OnOpening();
  m_phase = kPhaseRunning;
}

void CBacklogScreen::DrawPages(int32_t layer, int32_t knob, int32_t up, int32_t down,
                               const SurfacePoint* drag) {
  // Near the end fewer places are filled: with 8 pages and position 6, n is 2. An empty log gives
  // 0 and the loops below do nothing.
  const int32_t n = std::min(kPlaces, m_pageCount - m_position);
  DrawSprite(layer, m_cleanPage);
  // The text layer is reused by each redraw, so the previous view's text has to be cleared before
  // this one is laid over the page.
  FillLayer(kLayerText, 0, 0, 0, 0);
  LogPageStyle style;
  style.nameHeight = 20;
  style.shadowColour[0] = 40;
  style.shadowColour[1] = 0;
  style.shadowColour[2] = 100;
  style.lineSpacing = 6;
  for (int32_t k = 0; k < n; ++k) DrawLogPage(m_position + k, 144, PlaceY(k), kLayerText, style);
  Blit(1, kLayerText, 0, 0, kMaskWidth, kMaskHeight, layer, 0, 0);
  for (int32_t k = 0; k < n; ++k) {
    if (!PageHasVoice(m_position + k)) continue;
    DrawSprite(layer, m_iconPatches[k]);
    SpriteDesc icon;
    if (SetSpriteDescFromPart(icon, 1, kLayerParts, static_cast<uint32_t>(10 + 3 * IconGroup(m_position + k))))
      DrawSpriteAt(icon, layer, 52, PlaceY(k));
  }
  // With fewer than two pages there is nothing to scroll: no arrows or knob are drawn, and the
  // division by m_pageCount - 1 below can't be by zero.
  if (m_pageCount < 2) return;
  DrawImagePart(layer, 1, kLayerParts, static_cast<uint32_t>(4 + up));
  DrawImagePart(layer, 1, kLayerParts, static_cast<uint32_t>(7 + down));
  // While grabbed, the knob follows the pointer within y 33 to 471. Otherwise it sits at its
  // page's step: with 11 pages and position 5, 33 + 5 * 438 / 10 = 252.
  const int32_t y = drag && m_knobGrabbed
                        ? std::clamp(drag->y, kKnobTop, kKnobTop + kKnobTravel)
                        : kKnobTop + m_position * kKnobTravel / (m_pageCount - 1);
  SpriteDesc k;
  if (SetSpriteDescFromPart(k, 1, kLayerParts, static_cast<uint32_t>(knob))) DrawSpriteAt(k, layer, kKnobX, y);
  m_knobPos = {kKnobX, y};
}

void CBacklogScreen::Redraw() { DrawPages(0, 1, 0, 0, nullptr); }

// Repaints one control straight onto layer 0, without redrawing the view. The clean page is put
// back under it first, so that the old state doesn't show through.
void CBacklogScreen::DrawButtonState(int32_t state, int32_t button, bool withSound) {
  if (button >= 0 && button < kPlaces) {
    if (!PageHasVoice(m_position + button)) return;
    DrawSprite(0, m_iconPatches[button]);
    SpriteDesc icon;
    const uint32_t part = static_cast<uint32_t>(10 + 3 * IconGroup(m_position + button) + state);
    if (SetSpriteDescFromPart(icon, 1, kLayerParts, part)) DrawSpriteAt(icon, 0, 52, PlaceY(button));
    if (state == kStateHover && withSound) PlaySystemSound(Sound(), kSoundHover, true);
  } else if (button == kUp || button == kDown) {
    if (m_pageCount < 2) return;
    const uint32_t part = static_cast<uint32_t>((button == kUp ? 4 : 7) + state);
    SpriteDesc arrow;
    if (!GetPartSpriteDesc(arrow, kLayerParts, part)) return;
    Blit(0, kLayerClean, arrow.x, arrow.y, arrow.width, arrow.height, 0, arrow.x, arrow.y);
    DrawImagePart(0, 1, kLayerParts, part);
    if (withSound && state == kStateHover) PlaySystemSound(Sound(), kSoundHover, true);
    if (withSound && state == kStatePressed) PlaySystemSound(Sound(), kSoundDecide, true);
  } else if (button == kBar) {
    if (m_pageCount < 2) return;
    SpriteDesc page, knob;
    GetPartSpriteDesc(page, kLayerPageBackground, 1);
    if (!SetSpriteDescFromPart(knob, 1, kLayerParts, static_cast<uint32_t>(1 + state))) return;
    Blit(0, kLayerClean, m_knobPos.x - page.x, m_knobPos.y - page.y, knob.width, knob.height, 0,
         m_knobPos.x, m_knobPos.y);
    DrawSpriteAt(knob, 0, m_knobPos.x, m_knobPos.y);
  }
}

// Turns places without a voice, and the scroll controls of an empty log, into kNoButton.
int32_t CBacklogScreen::ValidateButton(int32_t button) {
  if (button >= 0 && button < kPlaces) return PageHasVoice(m_position + button) ? button : kNoButton;
  if (button >= kUp && button <= kDown) return m_pageCount > 0 ? button : kNoButton;
  return button;
}

void CBacklogScreen::OnActivate(int32_t button) {
  if (button >= 0 && button < kPlaces) {
    char voice[16] = {};
    m_manager.GetGame().GetLogPageVoice(m_position + button, voice, sizeof voice);
    PlayVoiceFile(GetServices(), voice, false, -1);
  } else if (button == kUp && m_pageCount >= 2) {
    m_position = std::max(m_position - 1, 0);
    // The whole view is redrawn with the arrow in state 2, so it still looks pressed until a later
    // draw changes its state.
    DrawPages(0, 1, 2, 0, nullptr);
  } else if (button == kDown && m_pageCount >= 2) {
    m_position = std::min(m_position + 1, m_pageCount - 1);
    DrawPages(0, 1, 0, 2, nullptr);
  }
}

void CBacklogScreen::OnLButtonDown(uint32_t flags, SurfacePoint point) {
  if (!AcceptsInput() || m_rightHeld || m_keyHeld) return;
  const int32_t b = HitTest(point);
  if (b == kBar) {
    const int32_t h = KnobHeight();
    // A press above or below the knob moves the view by five pages, while a press on it starts a
    // drag. Both edges of the knob count as on it.
    if (point.y < m_knobPos.y) {
      m_position = std::max(m_position - kPlaces, 0);
      m_knobGrabbed = 0;
    } else if (point.y > m_knobPos.y + h) {
      m_position = std::min(m_position + kPlaces, Newest());
      m_knobGrabbed = 0;
    } else {
      m_knobGrabbed = 1;
      m_lastCursorY = point.y;
    }
    DrawPages(0, 3, 0, 0, nullptr);
    // Remembered for OnMouseMove: a drag has to begin on the bar, so moving onto it with the
    // button already held doesn't scroll.
    m_pressedOnBar = 1;
  } else {
    m_pressedOnBar = 0;
  }
  CSystemScreen::OnLButtonDown(flags, point);
  FlushDirtyRect();
}

void CBacklogScreen::OnMouseMove(uint32_t flags, SurfacePoint point) {
  if (!AcceptsInput() || m_rightHeld) return;
  if (!Window().IsKeyPressed(1)) {
    CSystemScreen::OnMouseMove(flags, point);
    m_pressedOnBar = 0;
  } else if (!m_pressedOnBar) {
    CSystemScreen::OnMouseMove(flags, point);
  } else {
    const int32_t h = KnobHeight();
    if (m_knobGrabbed) {
      // Dragged past the end the view is at, the knob is let go.
      if ((m_position == 0 && point.y < kKnobTop) ||
          (m_position == m_pageCount - 1 && point.y > kKnobTop + kKnobTravel))
        m_knobGrabbed = 0;
    } else if (point.y >= kKnobTop && point.y <= h + kKnobTravel) {
      m_knobGrabbed = 1;
    }
    if (m_knobGrabbed) {
      // The knob moves by the pointer's change since the last event, not to the pointer itself, so
      // it doesn't jump when grabbed off its top edge.
      m_knobPos.y += point.y - m_lastCursorY;
      const int32_t v = std::clamp(m_knobPos.y - kKnobTop, 0, kKnobTravel);
      // The inverse of the knob formula in DrawPages, rounded down: with 11 pages, v = 219 gives
      // position 5 and v = 218 gives 4.
      m_position = (m_pageCount - 1) * v / kKnobTravel;
    }
    // DrawPages stores the clamped place back in m_knobPos, so overshoot doesn't build up. If the
    // knob was let go, it ignores this point and puts the knob at its page's step.
    const SurfacePoint drag = m_knobPos;
    DrawPages(0, 3, 0, 0, &drag);
    FlushDirtyRect();
  }
  m_lastCursorY = point.y;
}

// Each stage is flushed separately, so the pressed arrow reaches the screen before the view moves
// and the arrow returns to normal.
void CBacklogScreen::Step(int32_t arrow) {
  DrawButtonPressed(arrow, false);
  FlushDirtyRect();
  OnActivate(arrow);
  FlushDirtyRect();
  DrawButtonNormal(arrow, false);
  FlushDirtyRect();
}

void CBacklogScreen::OnUpDown() {
  if (m_position != 0) Step(kUp);
  m_focus = kNoButton;
}

void CBacklogScreen::OnDownDown() {
  // Closing takes one more press once the newest page is already at the top; the press that gets
  // there just scrolls.
  if (m_position == Newest()) {
    Close();
    return;
  }
  Step(kDown);
  m_focus = kNoButton;
}

void CBacklogScreen::OnPageUpDown() {
  m_position = std::max(m_position - kPlaces, 0);
  Redraw();
  FlushDirtyRect();
}

void CBacklogScreen::OnPageDownDown() {
  if (m_position == Newest()) {
    Close();
    return;
  }
  // A short last step stops at the newest page: with 8 pages, position 4 goes to 7, and the next
  // press closes.
  m_position = std::min(m_position + kPlaces, Newest());
  Redraw();
  FlushDirtyRect();
}

void CBacklogScreen::OnHomeUp() {
  m_position = 0;
  Redraw();
  FlushDirtyRect();
}

void CBacklogScreen::OnEndUp() {
  m_position = Newest();
  Redraw();
  FlushDirtyRect();
}

void CBacklogScreen::OnEscapeDown() { Close(); }

void CBacklogScreen::OnRButtonDown(uint32_t flags, SurfacePoint point) {
  if (!AcceptsInput() || m_leftHeld || m_keyHeld) return;
  CSystemScreen::OnRButtonDown(flags, point);
  Close();
  FlushDirtyRect();
}

void CBacklogScreen::OnMouseWheel(uint32_t, int32_t delta, SurfacePoint) {
  if (!AcceptsInput() || m_leftHeld || m_rightHeld || m_keyHeld) return;
  if (delta < 0) {
    if (m_position == Newest()) {
      Close();
    } else {
      Step(kDown);
    }
  } else if (delta > 0 && m_position != 0) {
    Step(kUp);
  }
  // The pages have moved under a resting pointer, so the button beneath it is looked up again and
  // drawn as hovered.
  m_hover = HitTest(m_lastPoint);
  DrawButtonHover(m_hover, false);
  FlushDirtyRect();
}

void CBacklogScreen::Close() {
  PlaySystemSound(Sound(), kSoundCancel, true);
  m_phase = kPhaseClosing;
}

void CBacklogScreen::OnClosing() {
  m_idle = 1;
  SetMenuAllowed(Window(), m_savedMenuAllowed);
  Window().SetDefaultCursorKind(m_savedCursorKind);
  CScreenGame& game = m_manager.GetGame();
  // A replayed voice ends with the screen.
  if (Sound().IsAvailable()) game.StopChannel(kSystemVoiceChannel);
  TransitionToScreen(kLayerGame, 0, 0, kMaskWidth, kMaskHeight, 0, 0, 200, 0);
  // A channel that is already playing is left alone, so its loop isn't started a second time.
  if (Sound().IsAvailable())
    for (int32_t c = 0; c < kEffectChannels; ++c)
      if (game.GetLoopFlag(c) && !Sound().IsPlaying(c)) game.ResumeLoopingChannel(c);
  CSystemScreen::OnClosing();
}
