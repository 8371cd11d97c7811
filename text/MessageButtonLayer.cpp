/*
 * Draws the ten system buttons and the wait indicator onto the message window's frame surface and
 * passes presses on to the host. The frame calls SetSurfaces before Start, which attaches the
 * pictures as layers and fills the sprite table that later drawing reads. OnOpening paints the bar
 * and records what it painted in the m_shown flags; OnRunning then polls the host and redraws
 * where the state differs from those flags. Save and quick save presses only set pending flags,
 * which OnRunning serves once saving is allowed.
 */
#include "text/MessageButtonLayer.h"

#include "platform/ShiftJis.h"
#include "text/MessageLog.h"

namespace {

// Layers of the bar.
constexpr int32_t kFrameLayer = 0;
constexpr int32_t kButtonLayer = 2;
constexpr int32_t kIndicatorLayer = 3;
// Holds the frame picture without buttons. RestoreArea copies from it to wipe sprites and overlays
// off the frame, so nothing may be drawn into this layer.
constexpr int32_t kFramePictureLayer = 4;
// Engine state of a click wait.
constexpr int32_t kEngineClickWait = -10;
// Drawing order of the buttons.
constexpr int32_t kDrawOrder[] = {0, 1, 2, 3, 6, 7, 4, 5, 8, 9};

// Parts 1 to 40 are four states for each of ten buttons: 0 normal, 1 under the cursor, 2 on or
// pressed, 3 unavailable. kLoad (6) in state 2 is 1 + 24 + 2 = 27. Parts 41 to 50 are the buttons'
// areas, so kPartCount is 51 with part 0.
int32_t SpriteIndex(int32_t button, int32_t state) { return 1 + 4 * button + state; }
int32_t AreaIndex(int32_t button) { return 41 + button; }

}  // namespace

CMessageButtonHost& CMessageButtonHost::None() {
  static CMessageButtonHost none;
  return none;
}

// userData must have been a CMessageButtonHost pointer before it became void*, because the cast
// back adjusts nothing. Answers other than 1 leave the game where it is.
int32_t ReturnToTitleCallback(int32_t answer, void* userData) {
  if (userData && answer == 1) static_cast<CMessageButtonHost*>(userData)->ReturnToTitle();
  return 1;
}

CMessageButtonLayer::CMessageButtonLayer(const ScreenServices& services, CMessageButtonHost* host,
                                         const CMessageLog* log)
    : CSystemScreen(services), m_host(host ? host : &CMessageButtonHost::None()), m_log(log) {
  m_stateBases[0] = 0;
  m_stateBases[1] = 1;
  m_stateBases[2] = 2;
  m_stateBases[3] = 3;
}

// The surfaces are borrowed, so the caller must keep them alive while the bar uses them. A null
// name becomes an empty string, which makes Start pass over the layer that needs it.
void CMessageButtonLayer::SetSurfaces(const char* frameImageName, CDibSurface* frame, int32_t,
                                      int32_t, CDibSurface* buttons, const char* maskName,
                                      CDibSurface* indicator) {
  m_frameSurface = frame;
  m_buttonSurface = buttons;
  m_indicatorSurface = indicator;
  m_frameImageName = frameImageName ? frameImageName : "";
  m_maskName = maskName ? maskName : "";
}

void CMessageButtonLayer::SetIndicatorImages(const char* autoImage, const char* skipImage) {
  m_autoImageName = autoImage ? autoImage : "";
  m_skipImageName = skipImage ? skipImage : "";
}

// In skip mode 1 only bit 1 of the mode bits counts, so both 2 and 3 mean skipping; other modes
// ask the host directly.
bool CMessageButtonLayer::IsModeSkipping() {
  return m_host->GetSkipMode() == 1 ? (m_host->GetModeBits() & 2) != 0 : m_host->IsSkipping(false);
}

bool CMessageButtonLayer::IsAnySkipping() {
  return m_host->IsCtrlSkip() || m_host->IsShiftSkip() || IsModeSkipping();
}

bool CMessageButtonLayer::HasTwoLogPages() const { return m_log && m_log->HasTwoPages(); }

bool CMessageButtonLayer::Start() {
  m_lastEngineState = 0;
  m_indicatorFrame = 1;
  m_indicatorTime = 0;
  m_indicatorIdle = 0;
  if (m_active && GetLayerSurface(kButtonLayer)) DrawSprite(0, 0);  // part 1 back on the frame
  CSystemScreen::Start();
  // Each step runs only if the ones before it succeeded. An absent optional picture is passed over
  // and is no failure, but one that fails to attach or load undoes the whole start through Reset.
  bool ok = AttachSharedLayer(kFrameLayer, kLayerFrameSurface);
  if (ok && m_buttonSurface && !m_maskName.empty())
    ok = AttachExternalLayer(kButtonLayer, m_buttonSurface) && LoadHitMask(m_maskName.c_str());
  if (ok && m_indicatorSurface) ok = AttachExternalLayer(kIndicatorLayer, m_indicatorSurface);
  if (ok && !m_frameImageName.empty()) ok = LoadImageLayer(kFramePictureLayer, m_frameImageName.c_str());
  if (!ok) {
    Reset();
    return false;
  }
  for (int32_t k = 0; k < kPartCount; ++k) SetSpriteDescFromPart(m_sprites[k], 0, kButtonLayer, k);
  return true;
}

void CMessageButtonLayer::DrawSprite(int32_t b, int32_t s) {
  if (!GetLayerSurface(kButtonLayer)) return;
  CSystemScreen::DrawSprite(kFrameLayer, m_sprites[SpriteIndex(b, s)]);
}

// The area's x and y serve as both source and destination, so the frame picture must line up with
// the frame surface.
void CMessageButtonLayer::RestoreArea(int32_t b) {
  const SpriteDesc& a = m_sprites[AreaIndex(b)];
  Blit(0, kFramePictureLayer, a.x, a.y, a.width, a.height, kFrameLayer, a.x, a.y);
}

void CMessageButtonLayer::DrawAreaOverlay(int32_t b) {
  // Works on a copy, so the changed mode does not stay in the sprite table.
  SpriteDesc a = m_sprites[AreaIndex(b)];
  a.mode = 1;
  CSystemScreen::DrawSprite(kFrameLayer, a);
}

int32_t CMessageButtonLayer::ValidateButton(int32_t button) {
  if (button < kBacklog || button > kQuickSave) return button;
  bool permitted = m_host->IsSaveLoadPermitted();
  switch (button) {
    case kBacklog:
      return HasTwoLogPages() ? button : kNoButton;
    case kLoad:
      return m_host->IsLoadAllowed() && permitted ? button : kNoButton;
    case kSave:
    case kQuickSave:
      // The host's save permission counts here only during a skip. Outside one the button stays
      // usable even if IsSaveAllowed is false, and the press waits in its pending flag.
      if (!permitted || (IsAnySkipping() && !m_host->IsSaveAllowed())) return kNoButton;
      return button;
    case kQuickLoad:
      return m_host->IsLoadAllowed() && permitted && m_host->HasQuickSave() ? button : kNoButton;
    default:
      return button;
  }
}

void CMessageButtonLayer::DrawButtonState(int32_t state, int32_t button, bool withSound) {
  if (state < 0 || state > 2 || button < 0 || button >= kButtonCount) return;
  if (state == 1 && withSound) m_host->PlaySystemSound("TITLE03");
  bool skipping = IsAnySkipping();
  bool autoOn = m_host->IsAutoMode();
  int32_t adjusted = state;
  // A running skip or auto mode outranks normal and hover. With the cursor on kSkip during a skip,
  // state 1 becomes 2, m_hoverSkip is cleared and only part 19 is drawn, without an overlay.
  if (state <= 1 && ((button == kSkip && skipping) || (button == kAuto && autoOn))) adjusted = 2;
  if ((button == kSave || button == kQuickSave) && !m_shownSave) adjusted = 3;
  if (button == kSkip) m_hoverSkip = adjusted == 1;
  if (button == kSave) m_hoverSave = adjusted == 1;
  if (button == kQuickSave) m_hoverQuickSave = adjusted == 1;
  if (adjusted == 2) {
    DrawSprite(button, 2);
    return;
  }
  // Wiping the area also removes an earlier hover overlay. The loop then redraws all ten buttons,
  // which brings back any neighbour's sprite that reaches into the area.
  if (state == 0) RestoreArea(button);
  for (int32_t b : kDrawOrder) {
    int32_t s = ValidateButton(b) == kNoButton ? 3 : 0;
    if ((b == kSkip && skipping) || (b == kAuto && autoOn)) s = 2;
    if (b == button) s = adjusted;
    DrawSprite(b, s);
  }
  // Comes after the loop, as the sprites would otherwise cover the overlay.
  if (state == 1) DrawAreaOverlay(button);
}

void CMessageButtonLayer::OnOpening() {
  // The frame surface keeps what was drawn on it before, so the areas are wiped first.
  for (int32_t b = 0; b < kButtonCount; ++b) RestoreArea(b);
  for (int32_t b = kQuit; b <= kOptions; ++b) DrawSprite(b, 0);
  DrawSprite(kBacklog, HasTwoLogPages() ? 0 : 3);
  // Ctrl and Shift skip are not counted here, but OnRunning does count them. If one is active at
  // opening, the first running step sees a difference and redraws kSkip as on.
  m_shownSkip = IsModeSkipping();
  DrawSprite(kSkip, m_shownSkip ? 2 : 0);
  m_shownAuto = m_host->IsAutoMode();
  DrawSprite(kAuto, m_shownAuto ? 2 : 0);
  bool permitted = m_host->IsSaveLoadPermitted();
  m_shownLoad = m_host->IsLoadAllowed() && permitted;
  DrawSprite(kLoad, m_shownLoad ? 0 : 3);
  m_shownSave = !(m_shownSkip && !m_host->IsSaveAllowed()) && permitted;
  DrawSprite(kSave, m_shownSave ? 0 : 3);
  DrawSprite(kQuickSave, m_shownSave ? 0 : 3);
  m_shownQuickLoad = m_shownLoad && m_host->HasQuickSave();
  DrawSprite(kQuickLoad, m_shownQuickLoad ? 0 : 3);
  m_shownBacklog = HasTwoLogPages();
  CSystemScreen::OnOpening();
  m_phase = kPhaseRunning;
}

// Drawing a sprite covers its hover overlay, so callers use this after redrawing these buttons
// outside DrawButtonState.
void CMessageButtonLayer::RedrawHoverOverlays(bool save, bool skip) {
  if (skip && m_hoverSkip) DrawAreaOverlay(kSkip);
  if (save && m_hoverSave) DrawAreaOverlay(kSave);
  if (save && m_hoverQuickSave) DrawAreaOverlay(kQuickSave);
}

void CMessageButtonLayer::OnRunning() {
  bool permitted = m_host->IsSaveLoadPermitted();
  bool loadAllowed = permitted && m_host->IsLoadAllowed();
  bool quickSave = m_host->HasQuickSave();
  bool twoPages = HasTwoLogPages();
  bool skipping = IsAnySkipping();
  bool saveAllowed = m_host->IsSaveAllowed();
  uint32_t now = m_host->GetGameTime();

  if (skipping != (m_shownSkip != 0)) {
    if (!skipping) {
      DrawSprite(kSkip, HitTest(m_lastPoint) == kSkip ? 1 : 0);
      // Drawn as available without asking for the script's permission; the check for permission
      // further down puts both back to state 3 in the same step if it is missing.
      DrawSprite(kSave, 0);
      DrawSprite(kQuickSave, 0);
      m_shownSave = 1;
    } else {
      DrawSprite(kSkip, 2);
    }
    RedrawHoverOverlays(true, true);
    m_shownSkip = skipping;
  }
  if (skipping && m_shownSave != static_cast<uint8_t>(saveAllowed)) {
    m_shownSave = saveAllowed;
    DrawSprite(kSave, saveAllowed ? 0 : 3);
    DrawSprite(kQuickSave, saveAllowed ? 0 : 3);
    RedrawHoverOverlays(true, false);
  }
  if (!permitted && m_shownSave) {
    DrawSprite(kSave, 3);
    DrawSprite(kQuickSave, 3);
    m_shownSave = 0;
  }
  bool autoOn = m_host->IsAutoMode();
  if (autoOn != (m_shownAuto != 0)) {
    DrawSprite(kAuto, autoOn ? 2 : (HitTest(m_lastPoint) == kAuto ? 1 : 0));
    m_shownAuto = autoOn;
  }
  // Either difference redraws both buttons. If a quick save appears while loading is allowed,
  // m_shownLoad still matches but m_shownQuickLoad does not, and both end in state 0.
  if (loadAllowed != (m_shownLoad != 0) || (quickSave && loadAllowed) != (m_shownQuickLoad != 0)) {
    DrawSprite(kLoad, loadAllowed ? 0 : 3);
    DrawSprite(kQuickLoad, loadAllowed && quickSave ? 0 : 3);
    m_shownLoad = loadAllowed;
    m_shownQuickLoad = loadAllowed && quickSave;
  }
  if (twoPages != (m_shownBacklog != 0)) {
    DrawSprite(kBacklog, twoPages ? 0 : 3);
    m_shownBacklog = twoPages;
  }
  // The wait indicator: animated while the game waits for a click or skips, idle otherwise.
  int32_t state = m_host->GetEngineState();
  if (GetLayerSurface(kIndicatorLayer)) {
    if ((state == kEngineClickWait || skipping) && !autoOn) {
      // The frame number picks parts 2 to 5 of the indicator picture, so it must stay within 0 to
      // 3. Part 1 is the idle picture.
      if (m_indicatorFrame < 0 || m_indicatorFrame > 3) m_indicatorFrame = 0;
      // The signed difference keeps working when the 32-bit clock wraps: with a deadline of
      // 0xFFFFFFF0 and a time of 0x10 it is 32, so the next picture is due.
      if (static_cast<int32_t>(now - m_indicatorTime) > 0) {
        DrawImagePart(kFrameLayer, 0, kIndicatorLayer, 2 + static_cast<uint32_t>(m_indicatorFrame));
        m_indicatorFrame = (m_indicatorFrame + 1) % 4;
        m_indicatorTime = now + (skipping ? 100 : 200);
        m_indicatorIdle = 0;
      }
    } else if (!m_indicatorIdle) {
      // Drawn once per idle spell; the flag spares a redraw on each tick until the animation runs
      // again.
      DrawImagePart(kFrameLayer, 0, kIndicatorLayer, 1);
      m_indicatorIdle = 1;
    }
  }
  m_lastEngineState = state;

  // A press stays pending over as many ticks as it takes for saving to be allowed. The flag is
  // cleared before the screen opens, so one press opens it once.
  if (m_savePending && saveAllowed) {
    m_host->PlaySystemSound("TITLE01");
    m_savePending = 0;
    m_host->CaptureGameSoundState();
    m_host->OpenSaveScreen();
  }
  if (m_quickSavePending && saveAllowed) {
    m_host->PlaySystemSound("TITLE01");
    m_quickSavePending = 0;
    m_host->CaptureGameSoundState();
    if (!m_host->IsQuickConfirmRequired())
      m_host->QuickSave();
    else
      m_host->OpenConfirmScreen(3, SjisText("セーブを行いました。"), nullptr, 0);
  }
  if (m_dirty) FlushDirtyRect();
}

void CMessageButtonLayer::OnClosing() {
  DrawSprite(0, 0);
  CSystemScreen::OnClosing();
  // Left set, these flags would make the next run draw an overlay on a button the cursor has left.
  m_hoverSkip = m_hoverSave = m_hoverQuickSave = 0;
}

bool CMessageButtonLayer::FlushDirtyRect() {
  if (!m_dirty) return false;
  // The dirty rectangle is relative to the frame, so the origin is added: {10, 5, 50, 25} at
  // origin (100, 400) repaints {110, 405, 150, 425}.
  SurfaceRect r{m_dirtyRect.left + m_origin.x, m_dirtyRect.top + m_origin.y,
                m_dirtyRect.right + m_origin.x, m_dirtyRect.bottom + m_origin.y};
  if (!r.IsEmpty()) Window().RepaintNow(r);
  // An inside-out rectangle is the empty start value: widening it by minimum and maximum gives
  // exactly the first box added.
  m_dirtyRect = {kMaskWidth, kMaskHeight, 0, 0};
  m_dirty = 0;
  return true;
}

void CMessageButtonLayer::OnLButtonDown(uint32_t flags, SurfacePoint point) {
  if (!AcceptsInput() || m_rightHeld || m_host->IsKeyHeld()) return;
  int32_t b = HitTest(point);
  // Stricter than IsModeSkipping: in skip mode 1 the bits must be exactly 3. A click off the
  // buttons then sends the same command as kSkip.
  bool modeSkip = m_host->GetSkipMode() == 1 ? m_host->GetModeBits() == 3 : m_host->IsSkipping(false);
  if (m_host->IsClickStopsSkip() && b == kNoButton && modeSkip)
    m_host->SendCommand(m_host->GetSkipMode() == 1 ? kCommandSkipRead : kCommandSkip);
  CSystemScreen::OnLButtonDown(flags, point);
}

void CMessageButtonLayer::OnActivate(int32_t button) {
  switch (button) {
    case kMenu:
      m_host->PlaySystemSound("TITLE01");
      m_host->OpenMenuScreen();
      break;
    case kQuit:
      m_host->PostClose();
      m_host->PlaySystemSound("TITLE01");
      break;
    case kTitle:
      // The host goes along as user data for ReturnToTitleCallback. The sound plays only if the
      // question opened.
      if (m_host->OpenConfirmScreen(2, SjisText("タイトルに戻ります"), ReturnToTitleCallback,
                                    m_host))
        m_host->PlaySystemSound("TITLE01");
      break;
    case kOptions:
      m_host->PlaySystemSound("TITLE01");
      m_host->OpenOptionsScreen();
      break;
    case kBacklog:
      m_host->PlaySystemSound("TITLE01");
      m_host->OpenBacklogScreen();
      break;
    case kSkip:
      m_host->PlaySystemSound("TITLE01");
      m_host->SendCommand(m_host->GetSkipMode() == 1 ? kCommandSkipRead : kCommandSkip);
      break;
    case kAuto:
      m_host->PlaySystemSound("TITLE01");
      m_host->SendCommand(kCommandAuto);
      break;
    case kLoad:
      m_host->PlaySystemSound("TITLE01");
      m_host->OpenLoadScreen();
      break;
    case kSave:
      m_savePending = 1;  // the running step opens the save screen
      break;
    case kQuickLoad:
      // Repeats the tests of ValidateButton at the moment of the press; if one fails, only the
      // sound plays.
      if (m_host->IsLoadAllowed() && m_host->IsSaveLoadPermitted() && m_host->HasQuickSave()) {
        if (!m_host->IsQuickConfirmRequired()) {
          // Load and save permission are withdrawn before the load begins.
          m_host->SetLoadSaveAllowed(0, 0);
          m_host->QuickLoad();
          m_host->PlaySystemSound("TITLE01");
        } else {
          m_host->OpenConfirmScreen(4, SjisText("ロードしますか？"), nullptr, 0);
        }
      } else {
        m_host->PlaySystemSound("TITLE01");
      }
      break;
    case kQuickSave:
      m_quickSavePending = 1;
      m_host->SetClickLatch();
      break;
    default:
      break;
  }
}
