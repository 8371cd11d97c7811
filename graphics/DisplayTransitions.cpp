// The display's transitions, fades, blends, rule transitions, scroll box and quake: each takes
// its surfaces from the slots, runs the effect and leaves its VRAM log record.
#include <algorithm>
#include <memory>
#include <vector>

#include "files/SaveFile.h"
#include "graphics/Display.h"
#include "graphics/EffectKernels.h"
#include "graphics/Fade.h"
#include "graphics/RuleTransition.h"
#include "graphics/TransitionClock.h"
#include "graphics/TransitionEffects.h"
#include "platform/PlatformBackend.h"

namespace {

// Runs visual effects on the shown picture and records their net result in the VRAM log, rather
// than the steps in between. Transitions, fades, crossfades and rule transitions run inside one
// call, reaching the window through a small adapter around the display. The scroll box and the
// quake are started once and then advanced by update calls that pass in the current time. The
// display's origin links the two coordinate systems: a surface point minus the origin is the
// window point.
constexpr SurfaceRect kFullWindow{0, 0, kScreenWidth, kScreenHeight};

SurfaceRect OffsetRect(const SurfaceRect& r, int32_t dx, int32_t dy) {
  return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

}  // namespace

// The window as the effects see it: presents and block copies go through the display.
class CDisplayEffectScreen : public CTransitionScreen {
 public:
  // Holds a plain pointer and owns nothing; the methods below create one on the stack for the
  // length of a single effect.
  explicit CDisplayEffectScreen(CDisplay* display) : m_display(display) {}
  void PresentShown(const SurfaceRect& srcRect, SurfacePoint windowPoint) override {
    m_display->Present(srcRect, windowPoint);
  }
  void BltToWindow(const CDibSurface& source, const SurfaceRect& srcRect,
                   SurfacePoint windowPoint) override {
    m_display->BltToWindow(source, srcRect, windowPoint);
  }
  void RepaintNow(const SurfaceRect& windowRect) override { m_display->RepaintWindow(windowRect); }
  void ComposeMessageWindow(CDibSurface& target, SurfacePoint destPoint,
                            const SurfaceRect& srcRect) override {
    m_display->GetMessageWindow().Compose(target, destPoint, srcRect);
  }
  bool IsClosing() override { return m_display->GetWindow().IsClosing(); }
  void ShowWarning(const char* textSjis) override { m_display->GetWindow().ShowWarning(textSjis); }
  // The display keeps the bare pointer, so an effect has to pass null before its overlay surface
  // goes away. Clearing also empties the rectangle, so no stale area remains.
  void SetOverlay(CDibSurface* overlay, const SurfaceRect& windowRect) override {
    m_display->m_overlay = overlay;
    m_display->m_overlayRect = overlay ? windowRect : SurfaceRect{};
  }
  void SetInTransition(uint8_t on) override { m_display->m_inTransition = on; }

 private:
  CDisplay* m_display;
};

// --- transitions ---

void CDisplay::Transition(int32_t srcSlot, int32_t x, int32_t y, int32_t w, int32_t h, int32_t dx,
                          int32_t dy, int32_t duration, int32_t p9, int32_t p10, int32_t p11,
                          int32_t p12, int32_t effect) {
  const CSaveFile* saves = m_game->GetSaveFile();
  // Without a save file there is no stored speed, and 0 is used.
  const uint8_t effectSpeed = saves ? saves->m_header.effectSpeed : 0;
  const int32_t scaled = ScaleEffectDuration(duration, effectSpeed, m_game->IsScriptSkipping());
  // The resolved index is used for both the surface and the log record, so the two name the same
  // slot.
  const int32_t slot = SlotIndex(srcSlot);
  CDibSurface* source = GetVram(slot);
  CDibSurface* shown = GetShownSurface();
  if (!source || !shown || !m_shown) {
    m_game->EndInstruction();
  } else {
    CDisplayEffectScreen screen(this);
    CTransitionEffects fx(&screen);
    TransitionResult result = fx.Run(*source, *shown, {m_originX, m_originY}, x, y, w, h, dx, dy,
                                     scaled, p9, p10, p11, p12, effect);
    // Reset here whatever the effect returned, so the flag cannot stay set after an effect that
    // stopped early.
    m_inTransition = 0;
    // The result decides what happens to the log. An instant copy is handed to CopyVram, with no
    // log call made in this branch. The others are logged just when the shown surface belongs to a
    // slot, since a record needs a slot number to refer to.
    if (result == TransitionResult::kInstantCopy) {
      CopyVram(slot, x, y, w, h, m_shownSlot, dx, dy);
    } else if (m_shownSlot >= 0 && result == TransitionResult::kLogCopy) {
      m_vramLog.OnCopy(m_shownSlot, dx, dy, w, h, slot, x, y);
    } else if (m_shownSlot >= 0 && result == TransitionResult::kLogWhole) {
      // The full-screen effects bring in the whole source, whatever rectangle they were given.
      m_vramLog.OnCopy(m_shownSlot, 0, 0, shown->GetWidth(), shown->GetHeight(), slot, 0, 0);
    } else if (m_shownSlot >= 0 && result == TransitionResult::kLogBlack) {
      // The mosaic-out effects leave their area black: a loaded game shows it black too.
      m_vramLog.OnFillRect(m_shownSlot, fx.m_trDestPoint.x, fx.m_trDestPoint.y, fx.m_trWidth,
                           fx.m_trHeight, 0, 0, 0);
    }
  }
  // Also reached when no effect ran, so the window ends up matching the surfaces again; a closing
  // window is left alone.
  if (!m_window->IsClosing()) RepaintWindow(kFullWindow);
}

// --- fades ---

namespace {

// Tells the caller whether there is anything to log and, if so, whether as a copy of a picture or
// as a filled colour.
struct FadeOutcome {
  bool ran = false;
  bool fadeIn = false;
};

// The sign of slot picks the direction: zero or above fades in to that slot's picture, below zero
// fades out to the colour. Colour parts keep their low byte, so 256 becomes 0.
FadeOutcome RunDisplayFade(CDisplay& display, CTransitionScreen& screen, int32_t duration,
                           int32_t slot, int32_t r, int32_t g, int32_t b, bool effectThread) {
  FadeOutcome out;
  CDibSurface* shown = display.GetShownSurface();
  const CDibSurface* picture = slot >= 0 ? display.GetVram(slot) : nullptr;
  // A fade-in needs a picture to fade to; like the other operations, an empty slot does nothing.
  if (!shown || (slot >= 0 && !picture)) return out;
  out.fadeIn = slot >= 0;
  out.ran = RunColorFade(screen, {shown, {display.m_originX, display.m_originY}, picture, duration,
                                  static_cast<uint8_t>(r), static_cast<uint8_t>(g),
                                  static_cast<uint8_t>(b), effectThread});
  return out;
}

}  // namespace

void CDisplay::FadeColor(int32_t duration, int32_t slot, int32_t r, int32_t g, int32_t b) {
  CDisplayEffectScreen screen(this);
  FadeOutcome done = RunDisplayFade(*this, screen, duration, slot, r, g, b, false);
  // Placed before the early return, so the instruction also ends when the fade could not run or
  // has nothing to log.
  m_game->EndInstruction();
  if (!done.ran || m_shownSlot < 0) return;
  if (done.fadeIn)
    m_vramLog.OnCopy(m_shownSlot, m_originX, m_originY, kScreenWidth, kScreenHeight, SlotIndex(slot), 0, 0);
  else
    m_vramLog.OnFillRect(m_shownSlot, m_originX, m_originY, kScreenWidth, kScreenHeight,
                         static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b));
}

// Leaves no log record and does not end the instruction, unlike FadeColor. It brackets the fade
// with the transition flag itself and tells the fade that it runs on the effect thread.
void CDisplay::FadeColorNoLog(int32_t duration, int32_t slot, int32_t r, int32_t g, int32_t b) {
  m_inTransition = 1;
  CDisplayEffectScreen screen(this);
  RunDisplayFade(*this, screen, duration, slot, r, g, b, true);
  m_inTransition = 0;
}

// --- blends ---

void CDisplay::BlendVram(int32_t srcSlot, int32_t x, int32_t y, int32_t w, int32_t h,
                         int32_t destSlot, int32_t dx, int32_t dy, int32_t alpha) {
  const int32_t src = SlotIndex(srcSlot), dst = SlotIndex(destSlot);
  SurfaceRect d, s;
  const uint8_t a = static_cast<uint8_t>(alpha);
  // The blend reports the rectangles it used in d and s, and the log and repaint work from those
  // rather than from the requested ones.
  if (!BlendSurfaces(GetVram(src), x, y, w, h, GetVram(dst), dx, dy, a, &d, &s)) return;
  m_vramLog.OnBlend(dst, d.left, d.top, d.Width(), d.Height(), src, s.left, s.top, a);
  // With the origin at 100, 50, a blended area starting at 120, 80 is repainted from window point
  // 20, 30. A destination that is not on screen is logged without a repaint.
  if (IsSlotShown(dst) && !d.IsEmpty()) RepaintWindow(OffsetRect(d, -m_originX, -m_originY));
}

// Takes the same steps as BlendVram but uses its own kind of log record, so the two blends stay
// distinct in the log.
void CDisplay::AlphaBlendVram(int32_t srcSlot, int32_t x, int32_t y, int32_t w, int32_t h,
                              int32_t destSlot, int32_t dx, int32_t dy, int32_t opacity) {
  const int32_t src = SlotIndex(srcSlot), dst = SlotIndex(destSlot);
  SurfaceRect d, s;
  const uint8_t o = static_cast<uint8_t>(opacity);
  if (!AlphaBlendSurfaces(GetVram(src), x, y, w, h, GetVram(dst), dx, dy, o, &d, &s)) return;
  m_vramLog.OnAlphaBlend(dst, d.left, d.top, d.Width(), d.Height(), src, s.left, s.top, o);
  if (IsSlotShown(dst) && !d.IsEmpty()) RepaintWindow(OffsetRect(d, -m_originX, -m_originY));
}

// Fades straight into the given target surface and writes no log record. A negative duration
// counts as 0.
void CDisplay::CrossfadeToScreenSurface(const CDibSurface* source, CDibSurface* target, int32_t x,
                                        int32_t y, int32_t w, int32_t h, int32_t dx, int32_t dy,
                                        int32_t duration, int32_t noSkip) {
  if (!source || !target || !m_shown) return;
  CDisplayEffectScreen screen(this);
  CTransitionEffects fx(&screen);
  m_inTransition = 1;
  // The far edges are added in 64 bits and limited to the 32-bit range: x 2147483000 with width
  // 1000 ends at 2147483647 instead of wrapping to a negative edge.
  SurfaceRect rect{x, y, static_cast<int32_t>(std::clamp<int64_t>(int64_t{x} + w, INT32_MIN, INT32_MAX)),
                   static_cast<int32_t>(std::clamp<int64_t>(int64_t{y} + h, INT32_MIN, INT32_MAX))};
  fx.Crossfade(*source, *target, {m_originX, m_originY}, rect, {dx, dy}, std::max(duration, 0),
               false, noSkip != 0);
  // Drops the display's pointer to an overlay surface, so that later painting does not use one
  // from this effect.
  m_overlay = nullptr;
  m_inTransition = 0;
}

// --- rule transitions ---

void CDisplay::RuleTransition(int32_t mode, int32_t slot, int32_t duration, int32_t reverse,
                              int32_t secondDuration, const char* maskName) {
  const int32_t index = SlotIndex(slot);
  CDibSurface* source = GetVram(index);
  CDibSurface* shown = GetShownSurface();
  // With a surface missing nothing is played or logged, but the instruction is still ended.
  if (!source || !shown || !m_shown) {
    m_game->EndInstruction();
    return;
  }
  std::vector<uint8_t> mask;
  bool haveMask = false;
  std::vector<uint8_t> file;
  // The mode is tested before loading, so no file is read for modes outside 0 to 2. Without a
  // name, or if loading or decoding fails, the transition is still run and receives a null mask.
  if (maskName && mode >= 0 && mode <= 2 && m_game->LoadDataFile(maskName, file))
    haveMask = LoadRuleMask(file.data(), static_cast<uint32_t>(file.size()), mask);
  CDisplayEffectScreen screen(this);
  // The mask is passed as a pointer to a local vector, which is valid because the transition
  // finishes before this method returns.
  RunRuleTransition(screen, {shown, source, mode, duration, static_cast<uint8_t>(reverse),
                             secondDuration, haveMask ? &mask : nullptr});
  m_inTransition = 0;
  if (m_shownSlot >= 0) m_vramLog.OnCopy(m_shownSlot, 0, 0, kScreenWidth, kScreenHeight, index, 0, 0);
}

// --- scroll box ---

namespace {

// Lets the scroll box reach slots, window, clock, cursor and script without knowing the display.
// It holds a plain pointer, so the display has to outlive it.
class CDisplayScrollBoxHost : public CScrollBoxHost {
 public:
  explicit CDisplayScrollBoxHost(CDisplay* display) : m_display(display) {}
  CDibSurface* GetSlotSurface(int32_t slot) override { return m_display->GetVram(slot); }
  // The view is in slot coordinates and the corner in window coordinates; adding the origin puts
  // the picture at the matching place on the shown surface.
  void CommitView(const CDibSurface& slot, const SurfaceRect& view, SurfacePoint boxCorner) override {
    if (CDibSurface* shown = m_display->GetShownSurface())
      shown->Blit({boxCorner.x + m_display->m_originX, boxCorner.y + m_display->m_originY}, slot, view);
  }
  void RepaintNow(const SurfaceRect& windowRect) override {
    // Cut to the window first, so a box partly outside repaints just its visible part, and one
    // wholly outside repaints nothing.
    SurfaceRect r{std::max(windowRect.left, 0), std::max(windowRect.top, 0),
                  std::min(windowRect.right, kScreenWidth), std::min(windowRect.bottom, kScreenHeight)};
    if (!r.IsEmpty()) m_display->GetWindow().RepaintNow(r);
  }
  void EndInstruction() override { m_display->GetGame().EndInstruction(); }
  uint32_t GetGameTime() override { return m_display->GetGame().GetGameTime(); }
  SurfacePoint GetCursorPos() override {
    CPlatformBackend* p = GetPlatform();
    // Without a platform the cursor is reported at 0, 0.
    if (!p) return {};
    PlatformPoint c = p->GetCursorPos();
    return {c.x, c.y};
  }
  bool IsSkipRequested() override { return TransitionSkipRequested(); }
  void SetDisplayState(uint8_t state) override { m_display->m_state = state; }

 private:
  CDisplay* m_display;
};

}  // namespace

// Built on first use and kept by the display. The host comes first because the box is given its
// raw pointer, so the host must stay alive as long as the box does.
CScrollBox& CDisplay::GetScrollBox() {
  if (!m_scrollBox) {
    m_scrollBoxHost = std::make_unique<CDisplayScrollBoxHost>(this);
    m_scrollBox = std::make_unique<CScrollBox>(m_scrollBoxHost.get());
  }
  return *m_scrollBox;
}

bool CDisplay::StartScrollBox(int32_t mode, int32_t slot, const SurfaceRect* limit,
                              const SurfaceRect* box, const SurfacePoint* start,
                              const SurfacePoint* end, int32_t duration) {
  // The pointers are tested here because the box takes the values themselves and the call below
  // dereferences them.
  if (!limit || !box || !start || !end) return false;
  return GetScrollBox().StartScrollBox(mode, slot, *limit, *box, *start, *end, duration);
}

// This and the input calls below go through GetScrollBox, so they create the box if none exists
// yet.
void CDisplay::ScrollBoxUpdate(uint32_t now) { GetScrollBox().ScrollBoxUpdate(now); }
void CDisplay::ScrollBoxMove(int32_t dx, int32_t dy, int32_t commit) {
  GetScrollBox().ScrollBoxMove(dx, dy, commit != 0);
}
void CDisplay::ScrollBoxClick() { GetScrollBox().ScrollBoxClick(); }
void CDisplay::ScrollBoxDrag(uint32_t mouseFlags, SurfacePoint point) {
  GetScrollBox().ScrollBoxDrag(mouseFlags, point);
}
void CDisplay::ScrollBoxHitTest(SurfacePoint point) { GetScrollBox().ScrollBoxHitTest(point); }

// Tests the member directly instead of calling GetScrollBox, so painting never creates a box. It
// draws into the back buffer and leaves the shown surface untouched.
void CDisplay::DrawScrollBoxView(const SurfaceRect& area) {
  if (!m_scrollBox || !m_scrollBox->m_boxActive || !m_backBuffer) return;
  const CScrollBox& b = *m_scrollBox;
  const CDibSurface* slot = GetVram(b.m_boxSlot);
  if (!slot) return;
  SurfaceRect r{std::max(area.left, b.m_boxRect.left), std::max(area.top, b.m_boxRect.top),
                std::min(area.right, b.m_boxRect.right), std::min(area.bottom, b.m_boxRect.bottom)};
  if (r.IsEmpty()) return;
  // Shifts the clipped area from window to slot coordinates and keeps its size. With the box at
  // left 100 and the view at left 300, a repaint starting at 120 reads the slot from 320.
  SurfaceRect src = OffsetRect(r, b.m_boxView.left - b.m_boxRect.left, b.m_boxView.top - b.m_boxRect.top);
  m_backBuffer->Blit({r.left, r.top}, *slot, src);
}

// --- quake ---

bool CDisplay::StartQuake(int32_t count, int32_t dx, int32_t dy, int32_t duration) {
  // The state changes just after a successful start, so a refused quake leaves the display's state
  // as it was.
  if (!m_quake.StartQuake(count, dx, dy, duration)) return false;
  m_state = 3;
  return true;
}

void CDisplay::QuakeUpdate(uint32_t now) {
  CQuake::StepResult r = m_quake.QuakeUpdate(now);
  // No step was due, so the copied values and the window stay as they are and no repaint is spent.
  if (r == CQuake::StepResult::kNone) return;
  // The window painting draws the shifted picture and its bands from these.
  m_quakeActive = m_quake.m_quakeActive;
  m_quakeMode = m_quake.m_quakePhase;
  m_quakeDx = m_quake.m_quakeDx;
  m_quakeDy = m_quake.m_quakeDy;
  m_quakeBandX = m_quake.m_quakeBand[0];
  m_quakeBandY = m_quake.m_quakeBand[1];
  // On the last step the order matters: the copied quake values and the idle state are in place
  // before the repaint, and the instruction ends after it. The final picture is therefore
  // requested before the script is told to go on.
  if (r == CQuake::StepResult::kEnded) m_state = 0;
  RepaintWindow(kFullWindow);
  if (r == CQuake::StepResult::kEnded) m_game->EndInstruction();
}
