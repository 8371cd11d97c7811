#include "screens/TitleScreen.h"

#include "platform/ShiftJis.h"
#include "screens/QuickSaveLoad.h"
#include "screens/SystemScreenManager.h"
#include "ui/SystemSounds.h"

namespace {

// Layers: 0 the game picture, 1 the title (background of the button states), 2 the button
// parts, 3 and 4 the full opening's last picture with its buttons, 7 VRAM 0, 9 the strip.
constexpr int32_t kPictureLayer = 1;
constexpr int32_t kPartsLayer = 2;
constexpr int32_t kOpeningLayer = 3;
constexpr int32_t kOpeningPartsLayer = 4;
constexpr int32_t kVramLayer = 7;
constexpr int32_t kStripLayer = 9;

constexpr int32_t kShortOpeningMs = 400;
constexpr int32_t kOpeningMs[3] = {800, 600, 400};

}  // namespace

CTitleScreen::CTitleScreen(const ScreenServices& services, CSystemScreenManager& manager)
    : CSystemScreen(services), m_manager(manager) {
  m_type = kTypeFullOpening;
}

bool CTitleScreen::StartTitle(int32_t resultVariable) {
  CSystemScreen::Start();
  if (!AttachSharedLayer(0, kLayerCapturedScreen) || !LoadHitMask("tit_s.PXM")) {
    Reset();
    return false;
  }
  // The buttons form a vertical ring; left and right go up and down.
  for (int32_t i = 0; i < kButtonCount; ++i) {
    const uint8_t up = uint8_t((i + 4) % kButtonCount), down = uint8_t((i + 1) % kButtonCount);
    SetButtonLinks(i, up, down, up, down, up, down, up, down);
    m_buttons[i] = {};
    SetButtonStateParts(m_buttons[i], kPictureLayer, kPartsLayer, 1 + i, 6 + i, 11 + i, -1);
  }
  SetDefaultFocus(0);
  m_resultVariable = resultVariable;
  return true;
}

void CTitleScreen::PlayFullOpening() {
  if (!LoadImageLayer(kPictureLayer, "tit_0.pxq") || !LoadImageLayer(kPartsLayer, "tit_1.pxq") ||
      !LoadImageLayer(kOpeningLayer, "tit_h.pxq") || !LoadImageLayer(kOpeningPartsLayer, "tit_p.pxq"))
    return;
  // The last picture shows the buttons in their normal state.
  for (int32_t i = 0; i < kButtonCount; ++i) {
    SpriteDesc d;
    if (GetPartSpriteDesc(d, kOpeningPartsLayer, uint32_t(1 + i)))
      Blit(0, kOpeningPartsLayer, d.srcX, d.srcY, d.width, d.height, kOpeningLayer, d.x, d.y);
  }
  // Each duration is scaled by the effect speed here and once more by the transition.
  const int32_t speed = Window().GetEffectSpeed();
  const int32_t layers[3] = {kPictureLayer, kPartsLayer, kOpeningLayer};
  for (int32_t k = 0; k < 3; ++k)
    TransitionToScreen(layers[k], 0, 0, kMaskWidth, kMaskHeight, 0, 0,
                       kOpeningMs[k] * (100 - speed) / 100 + 1, 0);
}

bool CTitleScreen::LoadCommonPictures() {
  if (!LoadImageLayer(kPictureLayer, "tit_h.pxq") || !LoadImageLayer(kPartsLayer, "tit_p.pxq") ||
      !AttachSharedLayer(kVramLayer, kLayerVram0) || !CreateLayer(kStripLayer, kMaskWidth, 480))
    return false;
  for (ButtonStateTable& table : m_buttons)
    if (!BuildButtonStates(kStripLayer, table)) return false;
  return true;
}

void CTitleScreen::OnOpening() {
  if (m_type != kTypeFullOpening) {
    if (LoadImageLayer(kPictureLayer, "tit_h.pxq"))
      TransitionToScreen(kPictureLayer, 0, 0, kMaskWidth, kMaskHeight, 0, 0, kShortOpeningMs, 0);
  } else {
    PlayFullOpening();
  }
  if (!LoadCommonPictures()) {
    Reset();  // the title closes at the next frame; the missing picture has been reported
    return;
  }
  Window().SetDefaultCursorKind(3);
  SetMenuAllowed(Window(), 0);
  m_idle = 0;
  CSystemScreen::OnOpening();
  m_phase = kPhaseRunning;
}

void CTitleScreen::OnWaiting() {
  if (m_manager.WasGameLoadedByLoadScreen()) {
    m_phase = kPhaseClosing;
    return;
  }
  m_phase = kPhaseRunning;
  const int32_t b = HitTest(m_lastPoint);
  DrawButtonHover(b, false);
  if (b != m_lastActivated) DrawButtonNormal(m_lastActivated, false);
  m_hover = b;
  m_keyButton = kNoButton;
  FlushDirtyRect();
}

void CTitleScreen::KeepPictureInVram() { Blit(0, 0, 0, 0, kMaskWidth, kMaskHeight, kVramLayer, 0, 0); }

void CTitleScreen::OnClosing() {
  m_idle = 1;
  // The game goes on from the title's picture.
  KeepPictureInVram();
  m_manager.GetHost().SetVariable(m_resultVariable, m_result);
  Reset();
}

void CTitleScreen::OnF4Up() {
  if (!HasQuickSave(m_manager.GetSaves()) || m_manager.IsScreenActive(CSystemScreenManager::kConfirm)) return;
  // The question and the loaded game show the title as their picture.
  KeepPictureInVram();
  PlaySystemSound(Sound(), kSoundDecide, true);
  if (!m_manager.GetHost().IsQuickConfirmRequired()) {
    QuickLoad(m_manager);
    m_phase = kPhaseClosing;
    m_manager.GetHost().DisallowLoadAndSave();
  } else {
    // Answered yes, the confirm screen resets the title (no result is written) and loads.
    AskQuickLoad(m_manager);
  }
}

void CTitleScreen::OnActivate(int32_t button) {
  switch (button) {
    case kStart:
      PlaySystemSound(Sound(), kSoundDecide, true);
      m_result = 0;
      m_phase = kPhaseClosing;
      break;
    case kLoad:
      PlaySystemSound(Sound(), kSoundDecide, true);
      m_manager.OpenLoad();
      m_phase = kPhaseWaiting;
      break;
    case kExtra:
      PlaySystemSound(Sound(), kSoundDecide, true);
      break;
    case kOptions:
      PlaySystemSound(Sound(), kSoundDecide, true);
      m_manager.OpenOptions();
      m_phase = kPhaseWaiting;
      break;
    case kQuit:
      PlaySystemSound(Sound(), kSoundDecide, true);
      m_manager.GetHost().PostClose();
      m_phase = kPhaseWaiting;
      break;
    default:
      break;
  }
}

void CTitleScreen::DrawButtonState(int32_t state, int32_t button, bool withSound) {
  if (m_phase != kPhaseRunning || button < 0 || button >= kButtonCount) return;
  DrawSprite(0, m_buttons[button].states[state]);
  if (state == kStateHover && withSound) PlaySystemSound(Sound(), kSoundHover, true);
}
