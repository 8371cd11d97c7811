/*
 * Runs one dialog from question to answer. Open loads the pictures for the current type and stores
 * the callback, OnOpening composes the dialog off screen and shows it, and OnActivate records the
 * answer and switches to the closing phase. OnClosing then restores the game picture, resets the
 * screen and reports the answer. The notice takes the same path, except that a timer flag read in
 * OnRunning stands in for the button.
 */
#include "screens/ConfirmScreen.h"

#include <cstring>

#include "screens/SystemScreenManager.h"
#include "ui/SystemSounds.h"

namespace {

struct ConfirmPictures {
  const char* question;
  const char* buttons;  // null: the notice has no buttons
  const char* mask;
};

// Indexed by the screen's type, so the order of the rows matters.
constexpr ConfirmPictures kPictures[5] = {
    {"end_k.pxq", "kakunin.pxq", "kak_mask.PXM"},
    {"end_k.pxq", "kakunin.pxq", "kak_mask.PXM"},
    {"tit_k.pxq", "kakunin.pxq", "kak_mask.PXM"},
    {"q_save.pxq", nullptr, nullptr},
    {"q_load.pxq", "kakunin.pxq", "kak_mask.PXM"},
};

// Types outside the table (scripts pass any value) show the script question.
const ConfirmPictures& PicturesOf(int32_t type) {
  return type >= 0 && type < 5 ? kPictures[type] : kPictures[0];
}

constexpr int32_t kYes = 0;
constexpr int32_t kNo = 1;
// Layers: 0 the game picture, 1 the question (its part 1 the panel), 2 the buttons, 5 the
// dialog composed, 6 the game picture kept for closing, 9 the button-state strip.
constexpr int32_t kQuestionLayer = 1;
constexpr int32_t kButtonLayer = 2;
constexpr int32_t kComposeLayer = 5;
constexpr int32_t kKeptLayer = 6;
constexpr int32_t kStripLayer = 9;

}  // namespace

CConfirmScreen::CConfirmScreen(const ScreenServices& services, CSystemScreenManager& manager)
    : CSystemScreen(services), m_manager(manager) {}

// Cancelling goes through the manager's host, so the manager must still exist here if a timer is
// running.
CConfirmScreen::~CConfirmScreen() { CancelTimer(); }

void CConfirmScreen::CancelTimer() {
  if (m_timer) m_manager.GetHost().CancelTimer(m_timer);
  m_timer = 0;
  m_timerAnswered.reset();
}

void CConfirmScreen::Reset() {
  CancelTimer();
  CSystemScreen::Reset();
}

bool CConfirmScreen::LoadPictures() {
  const ConfirmPictures& pictures = PicturesOf(m_type);
  // The notice loads no mask of its own, so one left from an earlier question would still define
  // buttons.
  if (IsNotice()) ClearHitMask();
  if (!AttachSharedLayer(0, kLayerCapturedScreen) || !LoadImageLayer(kQuestionLayer, pictures.question))
    return false;
  if (!IsNotice() && !LoadImageLayer(kButtonLayer, pictures.buttons)) return false;
  if (!CreateLayer(kKeptLayer, kMaskWidth, kMaskHeight) ||
      !CreateLayer(kComposeLayer, kMaskWidth, kMaskHeight) || !CreateLayer(kStripLayer, 480, 80))
    return false;
  if (IsNotice()) return true;
  if (!LoadHitMask(pictures.mask)) return false;
  // Every arrow key toggles between yes and no.
  SetButtonLinks(kYes, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo);
  SetButtonLinks(kNo, kYes, kYes, kYes, kYes, kYes, kYes, kYes, kYes);
  SetDefaultFocus(kYes);
  SetButtonStateParts(m_buttons[kYes], kQuestionLayer, kButtonLayer, 1, 2, 3, -1);
  SetButtonStateParts(m_buttons[kNo], kQuestionLayer, kButtonLayer, 4, 5, 6, -1);
  return true;
}

bool CConfirmScreen::Open(const char* textSjis, ConfirmCallback callback, void* userData) {
  CSystemScreen::Start();
  m_buttons[kYes] = {};
  m_buttons[kNo] = {};
  if (!LoadPictures()) {
    Reset();
    return false;
  }
  m_text[0] = 0;
  // Text of up to 254 bytes fits with its terminator; longer text is dropped whole instead of
  // being cut, possibly inside a two-byte character.
  if (textSjis && std::strlen(textSjis) < kTextSize) std::strcpy(m_text, textSjis);
  if (IsNotice()) {
    // The timer's function shares ownership of the flag and doesn't touch the screen, so it may
    // run even after the screen has been reset or destroyed.
    auto answered = std::make_shared<std::atomic<bool>>(false);
    m_timerAnswered = answered;
    m_timer = m_manager.GetHost().StartTimer(kNoticeMs, [answered] { answered->store(true); });
    // Without a timer the notice would never close: it answers on its first running frame.
    if (!m_timer) answered->store(true);
  }
  m_callback = callback;
  m_userData = userData;
  return true;
}

void CConfirmScreen::OnOpening() {
  bool ok = true;
  // The state pictures must be built before the dialog is composed, because the DrawSprite calls
  // below use them.
  if (!IsNotice())
    ok = BuildButtonStates(kStripLayer, m_buttons[kYes]) && BuildButtonStates(kStripLayer, m_buttons[kNo]);
  // Both copies are taken while layer 0 still holds the bare game picture. Layer 0 is overwritten
  // just once, with the finished dialog.
  ok = ok && Blit(0, 0, 0, 0, kMaskWidth, kMaskHeight, kComposeLayer, 0, 0) &&
       Blit(0, 0, 0, 0, kMaskWidth, kMaskHeight, kKeptLayer, 0, 0) &&
       DrawImagePart(kComposeLayer, 1, kQuestionLayer, 1);
  if (ok && !IsNotice())
    ok = DrawSprite(kComposeLayer, m_buttons[kYes].states[kStateHover]) &&
         DrawSprite(kComposeLayer, m_buttons[kNo].states[kStateNormal]);
  ok = ok && Blit(0, kComposeLayer, 0, 0, kMaskWidth, kMaskHeight, 0, 0, 0);
  if (!ok) {
    Reset();
    return;
  }
  FlushDirtyRect();
  CSystemScreen::OnOpening();
  m_idle = 0;
  m_focus = kYes;
  m_phase = kPhaseRunning;
}

void CConfirmScreen::OnRunning() {
  // Polled on each running frame, so the answer is applied here and not inside the timer's
  // function.
  if (!IsNotice() || !m_timerAnswered || !m_timerAnswered->load()) return;
  m_timerAnswered.reset();
  // The timer has fired or never started, so its id is dropped without cancelling.
  m_timer = 0;
  OnActivate(kYes);
  m_lastActivated = kYes;
}

void CConfirmScreen::OnClosing() {
  const bool yes = m_answer == 1;
  // Quitting waits 300 ms if sound is available; OnActivate has just started the decide sound.
  if (m_type == kTypeQuit && yes && Sound().IsAvailable()) m_manager.GetHost().Pause(kQuitPauseMs);
  if (m_type == kTypeQuickLoad && yes) m_manager.GetHost().DisallowLoadAndSave();
  Blit(0, kKeptLayer, 0, 0, kMaskWidth, kMaskHeight, 0, 0, 0);
  FlushDirtyRect();
  m_idle = 1;
  Window().SetDefaultCursorKind(m_savedCursorKind);
  SetMenuAllowed(Window(), m_savedMenuAllowed);
  // The callback is taken out and cleared before Reset and called last. It may therefore open
  // another question on this screen without its callback being wiped by the steps here.
  const ConfirmCallback callback = m_callback;
  void* const userData = m_userData;
  m_callback = nullptr;
  m_userData = nullptr;
  Reset();
  if (yes) {
    m_manager.GetHost().StopVoice();
    // A title under the question closes without its own closing step.
    m_manager.ResetScreen(CSystemScreenManager::kTitle);
  }
  if (callback) callback(m_answer, userData);
}

void CConfirmScreen::OnLButtonDown(uint32_t flags, SurfacePoint point) {
  if (!IsNotice()) CSystemScreen::OnLButtonDown(flags, point);
}

void CConfirmScreen::OnEnterDown() {
  if (!IsNotice()) CSystemScreen::OnEnterDown();
}

void CConfirmScreen::OnRButtonDown(uint32_t flags, SurfacePoint point) {
  if (!AcceptsInput() || m_leftHeld || m_keyHeld) return;
  CSystemScreen::OnRButtonDown(flags, point);
  if (IsNotice()) return;
  // A right click answers no, drawn and sounded as if the button had been pressed. On the notice
  // it does nothing more than the base handling.
  DrawButtonPressed(kNo, true);
  OnActivate(kNo);
  m_lastActivated = kNo;
}

void CConfirmScreen::OnEscapeDown() {
  if (IsNotice()) return;
  // Escape stands for no, so the key's button is set before the base handler runs.
  m_keyButton = kNo;
  CSystemScreen::OnEscapeDown();
}

// Closing itself is left to the phase change. Any other button value leaves answer and phase as
// they are.
void CConfirmScreen::OnActivate(int32_t button) {
  if (button == kYes) {
    m_answer = 1;
    PlaySystemSound(Sound(), kSoundDecide, true);
    m_phase = kPhaseClosing;
  } else if (button == kNo) {
    m_answer = 0;
    PlaySystemSound(Sound(), kSoundCancel, true);
    m_phase = kPhaseClosing;
  }
}

void CConfirmScreen::DrawButtonState(int32_t state, int32_t button, bool withSound) {
  if (IsNotice() || (button != kYes && button != kNo)) return;
  const bool drew = DrawSprite(0, m_buttons[button].states[state]);
  // The hover sound depends on the picture having been drawn, so a failed draw stays silent.
  if (drew && state == kStateHover && withSound) PlaySystemSound(Sound(), kSoundHover, true);
}
