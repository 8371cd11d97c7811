/*
 * Keeps the system screens and a stack of the open ones, and passes frame steps and input to the
 * topmost. Create must come first, since Open finds no screen in an empty place. Open captures the
 * game picture when no screen is active, starts the screen and pushes it. Tick updates the top
 * screen, pops it once it has finished and returns control to the game after the last. Screens
 * reach the capture and the thumbnail strip through the services, in which the manager names
 * itself as the owner of the surfaces.
 */
#include "screens/SystemScreenManager.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "screens/ScreenPlaces.h"
#include "ui/SystemSounds.h"

namespace {

// Three bytes a pixel with no padding between rows, 28224 bytes in all.
constexpr size_t kThumbnailBytes = 112 * 84 * 3;

}  // namespace

CSystemScreenManager::CSystemScreenManager(const ScreenServices& services, CScreenManagerHost* host,
                                           CScreenSaves* saves, ScreenFactory factory)
    : m_services(ScreenServices::Make(services.display, services.window, services.sound, this)),
      m_host(host ? host : &CScreenManagerHost::None()),
      m_saves(saves ? saves : &CScreenSaves::None()),
      m_factory(factory ? std::move(factory)
                        : ScreenFactory([this](int32_t place, const ScreenServices&) {
                            return MakeScreen(place, *this);
                          })) {
  std::fill(std::begin(m_stack), std::end(m_stack), -1);
}

CSystemScreenManager::~CSystemScreenManager() {
  // The screens go first: their layers may still point at the capture and the strip.
  for (auto& s : m_screens) s.reset();
  m_captured.reset();
  m_strip.reset();
}

bool CSystemScreenManager::Create() {
  // Places already filled are kept, so a second call does not replace screens. A factory that
  // returns null leaves the place empty and is no failure.
  for (int32_t place = 0; place < kTitle + 1; ++place)
    if (!m_screens[place]) m_screens[place] = m_factory(place, m_services);
  // Set before the strip is made, so system sounds work even if the strip fails.
  m_created = true;
  auto strip = std::make_unique<CDibSurface>();
  // 60 slots of 84 rows make a picture 5040 rows high; m_strip is assigned only once that has
  // succeeded.
  if (!strip->Create32Bit(kStripWidth, kStripRowsPerSlot * kThumbnailSlots)) return false;
  strip->Fill(0, 0, 0, 0);
  m_strip = std::move(strip);
  return LoadAllThumbnails();
}

CSystemScreen* CSystemScreenManager::GetScreen(int32_t place) const {
  return place >= 0 && place < kPlaceCount ? m_screens[place].get() : nullptr;
}

CSystemScreen* CSystemScreenManager::Top() const {
  return m_top >= 0 ? GetScreen(m_stack[m_top]) : nullptr;
}

bool CSystemScreenManager::Tick(uint32_t now) {
  const SurfacePoint cursor = m_host->GetCursorPos();
  // Kept for Open, which gives a new screen this position as its starting mouse state.
  m_cursor = cursor;
  if (m_top < 0) {
    ReleaseStoppedChannels();
    return false;
  }
  CSystemScreen* top = Top();
  if (top && top->Update(now, cursor)) return true;
  // At most one screen is popped per step; the one below gets its first Update on the next.
  m_stack[m_top--] = -1;
  if (m_top >= 0) {
    // The mouse may have moved while this screen was covered, so its old hover and button state is
    // dropped.
    if (CSystemScreen* below = Top()) below->ResetMouse(cursor);
    return true;
  }
  // The last screen has closed: the game gets its input and picture back.
  if (auto* load = dynamic_cast<CLoadPlace*>(GetScreen(kLoad))) load->ClearGameLoaded();
  m_host->ResetClickState();
  m_host->PostMouseMove(cursor);
  m_host->ResetMsgWndHover(cursor);
  m_host->RepaintAll();
  return false;
}

void CSystemScreenManager::ReleaseStoppedChannels() {
  CScreenSound& sound = *m_services.sound;
  if (!sound.IsAvailable()) return;
  // The voice test and other system sounds play on after the screens closed; each channel is
  // released once it has stopped.
  for (int32_t i = 0; i < kSystemChannelCount; ++i) {
    const int32_t c = kFirstSystemChannel + i;
    // A channel is flagged while it plays and released at the first step that finds it stopped, so
    // it is released once per use; a channel never seen playing here is left alone.
    if (sound.IsPlaying(c)) {
      m_channelFlags[i] = 1;
    } else if (m_channelFlags[i]) {
      sound.ReleaseChannel(c);
      m_channelFlags[i] = 0;
    }
  }
}

bool CSystemScreenManager::Open(int32_t place, const std::function<bool(CSystemScreen&)>& start) {
  CSystemScreen* screen = GetScreen(place);
  // An empty place and a full stack open nothing and change nothing.
  if (!screen || m_top >= kStackSize - 1) return false;
  // Screens opened over others share the existing capture. It is taken before start because the
  // screens attach to it as a layer, and a failed capture leaves the stack and the old picture
  // unchanged.
  if (!IsAnyScreenActive()) {
    std::unique_ptr<CDibSurface> capture = m_services.display->CaptureScreen();
    if (!capture) return false;
    m_captured = std::move(capture);
  }
  bool ok = true;
  if (!screen->m_active) {
    screen->ResetMouse(m_cursor);
    ok = start ? start(*screen) : screen->Start();
  }
  // The place is pushed only after a successful start, so a failed one never gets input or
  // updates.
  if (ok) m_stack[++m_top] = place;
  return ok;
}

bool CSystemScreenManager::OpenConfirm(const char* textSjis, ConfirmCallback callback,
                                       void* userData) {
  // The lambda may hold the arguments by reference because Open runs it before returning. A screen
  // that does not implement CConfirmPlace is started plainly.
  return Open(kConfirm, [&](CSystemScreen& s) {
    auto* confirm = dynamic_cast<CConfirmPlace*>(&s);
    return confirm ? confirm->Open(textSjis, callback, userData) : s.Start();
  });
}

bool CSystemScreenManager::OpenTitle(int32_t resultVariable) {
  return Open(kTitle, [&](CSystemScreen& s) {
    auto* title = dynamic_cast<CTitlePlace*>(&s);
    return title ? title->StartTitle(resultVariable) : s.Start();
  });
}

// The capture is kept after the last screen closes, so true does not mean that a screen is open.
bool CSystemScreenManager::Paint(uint8_t* canvas, int32_t pitch, const SurfaceRect& rect) const {
  const CDibSurface* cap = m_captured.get();
  // The canvas needs at least 800 * 4 = 3200 bytes a row.
  if (!cap || !canvas || pitch < CSystemScreen::kMaskWidth * 4) return false;
  const int32_t left = std::max(rect.left, 0), top = std::max(rect.top, 0);
  // Clipped to the screen size and to the capture: a rectangle from x = -10 to 50 copies 50
  // pixels, 200 bytes a row. An empty one copies nothing and still gives true.
  const int32_t right = std::min({rect.right, CSystemScreen::kMaskWidth, cap->GetWidth()});
  const int32_t bottom = std::min({rect.bottom, CSystemScreen::kMaskHeight, cap->GetHeight()});
  for (int32_t y = top; y < bottom && left < right; ++y)
    std::memcpy(canvas + static_cast<size_t>(y) * pitch + left * 4, cap->GetRow(y) + left * 4,
                static_cast<size_t>(right - left) * 4);
  return true;
}

// Like the other input calls below, this does nothing while the stack is empty.
void CSystemScreenManager::OnLButtonDown(uint32_t f, SurfacePoint p) {
  if (CSystemScreen* s = Top()) s->OnLButtonDown(f, p);
}
void CSystemScreenManager::OnLButtonUp(uint32_t f, SurfacePoint p) {
  if (CSystemScreen* s = Top()) s->OnLButtonUp(f, p);
}
void CSystemScreenManager::OnRButtonDown(uint32_t f, SurfacePoint p) {
  if (CSystemScreen* s = Top()) s->OnRButtonDown(f, p);
}
void CSystemScreenManager::OnRButtonUp(uint32_t f, SurfacePoint p) {
  if (CSystemScreen* s = Top()) s->OnRButtonUp(f, p);
}
void CSystemScreenManager::OnMButtonDown(uint32_t f, SurfacePoint p) {
  if (CSystemScreen* s = Top()) s->OnMButtonDown(f, p);
}
void CSystemScreenManager::OnMButtonUp(uint32_t f, SurfacePoint p) {
  if (CSystemScreen* s = Top()) s->OnMButtonUp(f, p);
}
void CSystemScreenManager::OnMouseMove(uint32_t f, SurfacePoint p) {
  if (CSystemScreen* s = Top()) s->OnMouseMove(f, p);
}
void CSystemScreenManager::OnMouseWheel(uint32_t f, int32_t delta, SurfacePoint p) {
  if (CSystemScreen* s = Top()) s->OnMouseWheel(f, delta, p);
}
void CSystemScreenManager::OnKeyDown(uint32_t vk, uint32_t repeat, uint32_t f) {
  if (CSystemScreen* s = Top()) s->OnKeyDown(vk, repeat, f);
}
void CSystemScreenManager::OnKeyUp(uint32_t vk, uint32_t repeat, uint32_t f) {
  if (CSystemScreen* s = Top()) s->OnKeyUp(vk, repeat, f);
}

// Closed screens are told as well; empty places are skipped.
bool CSystemScreenManager::NotifyGameLoaded() {
  for (auto& s : m_screens)
    if (s && !s->OnGameLoaded()) return false;
  return true;
}

void CSystemScreenManager::SetScreenType(int32_t place, int32_t type) {
  if (CSystemScreen* s = GetScreen(place)) s->m_type = type;
}

void CSystemScreenManager::SetScreenResourceName(int32_t place, int32_t index, const char* text) {
  if (CSystemScreen* s = GetScreen(place)) s->SetResourceName(index, text);
}

void CSystemScreenManager::ResetScreen(int32_t place) {
  if (CSystemScreen* s = GetScreen(place)) s->Reset();
}

// Goes by the screens' own flags, not by the stack.
bool CSystemScreenManager::IsAnyScreenActive() const {
  for (const auto& s : m_screens)
    if (s && s->m_active) return true;
  return false;
}

bool CSystemScreenManager::IsScreenActive(int32_t place) const {
  const CSystemScreen* s = GetScreen(place);
  return s && s->m_active;
}

bool CSystemScreenManager::WasGameLoadedByLoadScreen() const {
  const auto* load = dynamic_cast<const CLoadPlace*>(GetScreen(kLoad));
  return load && load->WasGameLoaded();
}

bool CSystemScreenManager::AreScreensIdle() const {
  for (const auto& s : m_screens)
    if (s && s->m_active && !s->m_idle) return false;
  return true;
}

bool CSystemScreenManager::AreScreensWaitingForInput() const {
  for (const auto& s : m_screens) {
    // Closed and empty places do not count, so with nothing open the answer is true.
    if (!s || !s->m_active) continue;
    bool settled = s->m_phase == CSystemScreen::kPhaseRunning || s->m_phase == CSystemScreen::kPhaseWaiting;
    if (!settled || s->m_movesRunning) return false;
  }
  return true;
}

bool CSystemScreenManager::PlaySystemSound(const char* name, bool respectMute) {
  // Without the leading :: the member of the same name would hide the free function.
  return m_created && ::PlaySystemSound(*m_services.sound, name, respectMute);
}

// The caller must make sure that the strip exists and slot is 0-59, since neither is tested here.
bool CSystemScreenManager::FillSlotThumbnail(int32_t slot, uint8_t* work) {
  // The buffer is reused from slot to slot, so it is cleared first; otherwise a missing or short
  // thumbnail would show the previous slot's pixels.
  std::memset(work, 0, kThumbnailBytes);
  m_saves->ReadSlotThumbnail(slot, work, kThumbnailBytes);
  // k counts pixels: k = 200 is column 88 of the slot's second row, read from byte 600. Three
  // bytes become four, the last one zero.
  for (size_t k = 0; k < size_t{kStripWidth} * kStripRowsPerSlot; ++k) {
    const int32_t row = slot * kStripRowsPerSlot + static_cast<int32_t>(k / kStripWidth);
    uint8_t* p = m_strip->GetRow(row) + (k % kStripWidth) * 4;
    p[0] = work[k * 3];
    p[1] = work[k * 3 + 1];
    p[2] = work[k * 3 + 2];
    p[3] = 0;
  }
  return true;
}

bool CSystemScreenManager::LoadSlotThumbnail(int32_t slot) {
  if (!m_strip || slot < 0 || slot >= kThumbnailSlots) return false;
  std::vector<uint8_t> work(kThumbnailBytes);
  return FillSlotThumbnail(slot, work.data());
}

// One buffer serves all 60 slots. A slot without a picture stays black and does not make this
// fail.
bool CSystemScreenManager::LoadAllThumbnails() {
  if (!m_strip) return false;
  std::vector<uint8_t> work(kThumbnailBytes);
  for (int32_t slot = 0; slot < kThumbnailSlots; ++slot) FillSlotThumbnail(slot, work.data());
  return true;
}
