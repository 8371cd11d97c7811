// The system-screen base: layer slots, drawing, sprite descriptors, the hit mask, button-state
// strips, transitions and sprite moves.
#include "ui/SystemScreen.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/ShiftJis.h"

namespace {

}  // namespace

// ---- layers ----

void CSystemScreen::SetLayer(int32_t layer, CDibSurface* surface, int32_t kind,
                             std::unique_ptr<CDibSurface> owned) {
  // The index is used unchecked, so callers test ValidLayer first. Assigning owned frees the
  // surface the slot held before, and every pointer obtained from GetLayerSurface for that surface
  // dangles from then on.
  ScreenLayer& slot = m_layers[layer];
  slot.owned = std::move(owned);
  // An owned surface wins over the plain pointer. With owned null the slot only borrows, and the
  // lender must keep the surface alive while the slot points to it.
  slot.surface = slot.owned ? slot.owned.get() : surface;
  slot.kind = kind;
}

void CSystemScreen::EmptyLayer(int32_t layer) { SetLayer(layer, nullptr, kLayerOwn, nullptr); }

// The old content is dropped before the new surface is allocated, so a failed allocation leaves
// the layer empty. A bad index or a size below 1 is refused earlier and leaves the layer as it
// was.
bool CSystemScreen::CreateLayer(int32_t layer, int32_t width, int32_t height) {
  if (!ValidLayer(layer) || width <= 0 || height <= 0) return false;
  EmptyLayer(layer);
  auto s = std::make_unique<CDibSurface>();
  if (!s->Create32Bit(width, height) || !s->AllocAlpha(width, height, true)) return false;
  s->Fill(0, 0, 0, 0);
  SetLayer(layer, nullptr, kLayerOwn, std::move(s));
  return true;
}

bool CSystemScreen::LoadImageLayer(int32_t layer, const char* name) {
  if (!ValidLayer(layer)) return false;
  EmptyLayer(layer);
  // A null name takes the same path as a failed load: the message appears with an empty name and
  // the layer stays empty.
  std::unique_ptr<CDibSurface> s = name ? Display().LoadPicture(name) : nullptr;
  if (!s) {
    std::string text =
        FillShiftJisTemplate(SjisText("%s の読み込みに失敗しました。"), name ? name : "");
    Window().ShowMessage(text.c_str());
    return false;
  }
  SetLayer(layer, nullptr, kLayerOwn, std::move(s));
  return true;
}

// Only kLayerOwnCapture hands the layer a surface of its own; the other kinds borrow one. Since
// the slot is emptied first, an unknown kind or a surface that does not exist yet leaves the layer
// empty and returns false.
bool CSystemScreen::AttachSharedLayer(int32_t layer, int32_t kind) {
  if (!ValidLayer(layer)) return false;
  EmptyLayer(layer);
  CDibSurface* surface = nullptr;
  std::unique_ptr<CDibSurface> owned;
  switch (kind) {
    case kLayerCapturedScreen: surface = m_services.surfaces->GetCapturedScreen(); break;
    case kLayerThumbnailStrip: surface = m_services.surfaces->GetThumbnailStrip(); break;
    case kLayerOwnCapture: owned = Display().CaptureScreen(); break;
    case kLayerFrameSurface: surface = Display().GetFrameSurface(); break;
    default:
      // The offset from kLayerVram0 is the index GetVram gets, so the kLayerVram constants must
      // stay consecutive.
      if (kind >= kLayerVram0 && kind <= kLayerVram7) surface = Display().GetVram(kind - kLayerVram0);
      break;
  }
  if (!surface && !owned) return false;
  SetLayer(layer, surface, kind, std::move(owned));
  return true;
}

// The layer borrows the surface, so the caller has to detach it before destroying it. A null
// surface is refused without touching what the layer holds.
bool CSystemScreen::AttachExternalLayer(int32_t layer, CDibSurface* surface) {
  if (!ValidLayer(layer) || !surface) return false;
  SetLayer(layer, surface, kLayerExternal, nullptr);
  return true;
}

// Nothing is added to the dirty rectangle here, not even for a screen layer.
bool CSystemScreen::FillLayer(int32_t layer, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  CDibSurface* s = GetLayerSurface(layer);
  if (!s) return false;
  s->Fill(r, g, b, a);
  return true;
}

CDibSurface* CSystemScreen::GetLayerSurface(int32_t layer) const {
  return ValidLayer(layer) ? m_layers[layer].surface : nullptr;
}

// An invalid index gives kLayerOwn, the same answer as an emptied layer, so the kind alone does
// not show that a surface is there.
int32_t CSystemScreen::GetLayerKind(int32_t layer) const {
  return ValidLayer(layer) ? m_layers[layer].kind : kLayerOwn;
}

// Decides whether drawing into a layer must also grow the dirty rectangle. A kLayerOwnCapture
// surface is the layer's private copy, so it does not count.
bool CSystemScreen::IsScreenLayer(int32_t layer) const {
  if (!ValidLayer(layer) || !m_layers[layer].surface) return false;
  const int32_t kind = m_layers[layer].kind;
  return kind == kLayerCapturedScreen || kind == kLayerFrameSurface;
}

// ---- drawing ----

bool CSystemScreen::BlitSurfaces(uint32_t mode, const CDibSurface& source, const SurfaceRect& srcRect,
                                 CDibSurface& dest, SurfacePoint destPoint) {
  SurfaceRect r = srcRect;
  SurfacePoint p = destPoint;
  // Mode 0 copies, taking the alpha plane along only when both surfaces have one. Mode 1 blends by
  // the source's alpha and falls back to a plain copy when there is none. Any other mode draws
  // nothing and returns false, which Blit passes on.
  if (mode == 0) {
    if (source.HasAlpha() && dest.HasAlpha()) dest.BlitWithAlphaPlane(p, source, r);
    else dest.Blit(p, source, r, nullptr);
    return true;
  }
  if (mode == 1) {
    if (source.HasAlpha()) dest.BlitAlpha(p, source, r, nullptr);
    else dest.Blit(p, source, r, nullptr);
    return true;
  }
  return false;
}

bool CSystemScreen::Blit(uint32_t mode, int32_t srcLayer, int32_t sx, int32_t sy, int32_t width,
                         int32_t height, int32_t destLayer, int32_t dx, int32_t dy) {
  CDibSurface* src = GetLayerSurface(srcLayer);
  CDibSurface* dst = GetLayerSurface(destLayer);
  if (!src || !dst || width < 1 || height < 1) return false;
  // Right and bottom are exclusive: sx 10 with width 20 gives 30. The sum is made in 64 bits and
  // held to the int32 range, because a large sx plus width would otherwise overflow.
  const SurfaceRect r{sx, sy, SaturateInt32(int64_t{sx} + width), SaturateInt32(int64_t{sy} + height)};
  if (!BlitSurfaces(mode, *src, r, *dst, {dx, dy})) return false;
  if (IsScreenLayer(destLayer))
    AddDirtyRect(dx, dy, SaturateInt32(int64_t{dx} + width), SaturateInt32(int64_t{dy} + height));
  return true;
}

bool CSystemScreen::BlitFromPoint(uint32_t mode, int32_t srcLayer, const SurfacePoint& src,
                                  const SurfaceSize& size, int32_t destLayer, int32_t dx, int32_t dy) {
  return Blit(mode, srcLayer, src.x, src.y, size.width, size.height, destLayer, dx, dy);
}

// The descriptor's layer is the source, and its x and y are the place in the destination.
// DrawSpriteAt differs only in ignoring that place.
bool CSystemScreen::DrawSprite(int32_t destLayer, const SpriteDesc& d) {
  return Blit(d.mode, static_cast<int32_t>(d.layer), d.srcX, d.srcY, d.width, d.height, destLayer,
              d.x, d.y);
}

bool CSystemScreen::DrawSpriteAt(const SpriteDesc& d, int32_t destLayer, int32_t x, int32_t y) {
  return Blit(d.mode, static_cast<int32_t>(d.layer), d.srcX, d.srcY, d.width, d.height, destLayer,
              x, y);
}

bool CSystemScreen::DrawImagePart(int32_t destLayer, uint32_t mode, int32_t srcLayer, uint32_t part) {
  SpriteDesc d;
  // The descriptor comes back with mode 0 and the part's stored position, so only the mode has to
  // be replaced before drawing.
  if (!GetPartSpriteDesc(d, srcLayer, part)) return false;
  d.mode = mode;
  return DrawSprite(destLayer, d);
}

bool CSystemScreen::StretchLayerRect(int32_t srcLayer, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
                                     int32_t destLayer, int32_t dx, int32_t dy, int32_t dw,
                                     int32_t dh) {
  CDibSurface* src = GetLayerSurface(srcLayer);
  CDibSurface* dst = GetLayerSurface(destLayer);
  if (!src || !dst) return false;
  // The source area is copied out first, so srcLayer and destLayer may be the same layer and the
  // areas may overlap.
  CDibSurface work;
  if (!work.Create32Bit(sw, sh)) return false;
  work.Blit({0, 0}, *src, {sx, sy, SaturateInt32(int64_t{sx} + sw), SaturateInt32(int64_t{sy} + sh)});
  // The shrunk picture goes through its own buffer, so no pixel is read after it was written.
  CDibSurface shrunk;
  if (!shrunk.Create32Bit(dw, dh)) return false;
  shrunk.StretchFrom(work, {0, 0, sw, sh}, {0, 0, dw, dh});
  dst->Blit({dx, dy}, shrunk, {0, 0, dw, dh});
  return true;
}

bool CSystemScreen::DrawText(int32_t layer, int32_t x, int32_t y, const char* text,
                             const ScreenTextStyle& style) {
  CDibSurface* s = GetLayerSurface(layer);
  if (!s || !text) return false;
  // The area is known only after drawing, from what Display reports. It is merged by union for any
  // layer: a dirty range of 100 to 200 and text from 50 to 120 give 50 to 200.
  SurfaceRect out;
  if (!Display().DrawText(*s, {x, y}, text, style, out)) return false;
  // Grown without marking dirty: the caller flushes with what else it drew.
  m_dirtyRect.left = std::min(m_dirtyRect.left, out.left);
  m_dirtyRect.top = std::min(m_dirtyRect.top, out.top);
  m_dirtyRect.right = std::max(m_dirtyRect.right, out.right);
  m_dirtyRect.bottom = std::max(m_dirtyRect.bottom, out.bottom);
  return true;
}

bool CSystemScreen::DrawLogPage(int32_t page, int32_t x, int32_t y, int32_t layer,
                                const LogPageStyle& style) {
  CDibSurface* s = GetLayerSurface(layer);
  if (!s) return false;
  SurfaceRect out;
  if (!Display().DrawLogPage(page, {x, y}, *s, style, out)) return false;
  if (IsScreenLayer(layer)) AddDirtyRect(out.left, out.top, out.right, out.bottom);
  return true;
}

// Draws a surface that need not belong to a layer. With flush false the area is only collected, so
// several calls can reach the window in one FlushDirtyRect, as UpdateSpriteMoves does.
bool CSystemScreen::DrawSurfaceToScreen(SurfacePoint dest, const CDibSurface& surface,
                                        const SurfaceRect& srcRect, uint32_t mode, bool flush) {
  CDibSurface* screen = CapturedScreen();
  if (!screen || !BlitSurfaces(mode, surface, srcRect, *screen, dest)) return false;
  AddDirtyRect(dest.x, dest.y, SaturateInt32(int64_t{dest.x} + srcRect.Width()),
               SaturateInt32(int64_t{dest.y} + srcRect.Height()));
  if (flush) FlushDirtyRect();
  return true;
}

// ---- descriptors ----

bool CSystemScreen::GetPartSpriteDesc(SpriteDesc& desc, int32_t layer, uint32_t part) const {
  // Layer 0 is refused here although other methods accept it, so parts come from layers 1 and up.
  // On failure desc keeps its old content.
  if (layer < 1 || layer >= kLayerCount || part >= CDibSurface::kMaxParts) return false;
  const CDibSurface* s = m_layers[layer].surface;
  if (!s) return false;
  const ImagePartEntry& e = s->m_parts[part];
  desc = {0, e.x, e.y, e.srcX, e.srcY, e.width, e.height, static_cast<uint32_t>(layer)};
  return true;
}

bool CSystemScreen::SetSpriteDescFromPart(SpriteDesc& desc, uint32_t mode, int32_t layer,
                                          uint32_t part) const {
  if (!GetPartSpriteDesc(desc, layer, part)) return false;
  desc.mode = mode;
  return true;
}

// Nothing is checked here; a wrong layer, size or mode shows up only when the descriptor is drawn
// and Blit returns false.
void CSystemScreen::SetSpriteDesc(SpriteDesc& desc, uint32_t mode, uint32_t srcLayer, int32_t sx,
                                  int32_t sy, int32_t width, int32_t height, int32_t dx, int32_t dy) {
  desc = {mode, dx, dy, sx, sy, width, height, srcLayer};
}

void CSystemScreen::SetSpriteDescFromPoints(SpriteDesc& desc, uint32_t mode, uint32_t srcLayer,
                                            int32_t sx, int32_t sy, const SurfaceSize& size,
                                            const SurfacePoint& dest) {
  desc = {mode, dest.x, dest.y, sx, sy, size.width, size.height, srcLayer};
}

// ---- hit mask ----

bool CSystemScreen::LoadHitMask(const char* name) {
  // The old mask goes first, so a failed load leaves no mask rather than the previous screen's.
  m_hitMask.reset();
  m_hitMask = LoadMaskImage(name);
  return m_hitMask != nullptr;
}

std::unique_ptr<uint8_t[]> CSystemScreen::LoadMaskImage(const char* name) {
  if (!name) return nullptr;
  std::unique_ptr<CDibSurface> pic = Display().LoadPxm(name);
  // Only 8-bit pictures fit, because each pixel byte becomes a mask byte unchanged.
  if (!pic || pic->GetDepth() != 8) return nullptr;
  auto mask = std::make_unique<uint8_t[]>(static_cast<size_t>(kMaskWidth) * kMaskHeight);
  std::memset(mask.get(), 0, static_cast<size_t>(kMaskWidth) * kMaskHeight);
  // A larger picture is cut at the mask's size; a smaller one leaves the cells beyond it at 0.
  const int32_t w = std::min(pic->GetWidth(), kMaskWidth);
  const int32_t h = std::min(pic->GetHeight(), kMaskHeight);
  // Each row from the picture's own row, whatever its width.
  for (int32_t y = 0; y < h; ++y)
    std::memcpy(mask.get() + static_cast<size_t>(y) * kMaskWidth, pic->GetRow(y), static_cast<size_t>(w));
  return mask;
}

// Allocates on first use, so a mask exists after this call even if none was loaded. The fill
// stores the low byte of kNoButton in each cell.
void CSystemScreen::ClearHitMask() {
  if (!m_hitMask) m_hitMask = std::make_unique<uint8_t[]>(static_cast<size_t>(kMaskWidth) * kMaskHeight);
  std::memset(m_hitMask.get(), kNoButton, static_cast<size_t>(kMaskWidth) * kMaskHeight);
}

// ---- buttons ----

bool CSystemScreen::SetButtonLinks(int32_t button, uint8_t up, uint8_t down, uint8_t left,
                                   uint8_t right, uint8_t nextUp, uint8_t nextDown, uint8_t nextLeft,
                                   uint8_t nextRight) {
  if (button < 0 || button >= kLinkCount) return false;
  m_links[button] = {up, down, left, right, nextUp, nextDown, nextLeft, nextRight};
  return true;
}

void CSystemScreen::SetButtonStateParts(ButtonStateTable& table, int32_t backgroundLayer,
                                        int32_t imageLayer, int32_t partNormal, int32_t partHover,
                                        int32_t partPressed, int32_t partDisabled) {
  // The order fixes the state index: 0 normal, 1 hover, 2 pressed, 3 disabled. A part of -1 leaves
  // that state's earlier source in the table untouched.
  const int32_t parts[4] = {partNormal, partHover, partPressed, partDisabled};
  for (int s = 0; s < 4; ++s) {
    if (parts[s] == -1) continue;
    table.sources[s] = {backgroundLayer, imageLayer, static_cast<uint32_t>(parts[s]), 1};
  }
}

void CSystemScreen::SetButtonStateSources(ButtonStateTable& table, const int32_t backgroundLayers[4],
                                          const int32_t imageLayers[4], const int32_t parts[4]) {
  for (int s = 0; s < 4; ++s) {
    if (parts[s] == -1) continue;
    table.sources[s] = {backgroundLayers[s], imageLayers[s], static_cast<uint32_t>(parts[s]), 1};
  }
}

// Puts the present states side by side in a new row at the bottom of the strip. With m_stripHeight
// 100 and parts of 40x20, 40x20 and 50x24, they land at x 0, 40 and 80, the width becomes at least
// 130 and the next row starts at 124. A failure leaves m_stripHeight alone, so the next call draws
// over the unfinished row.
bool CSystemScreen::BuildButtonStates(int32_t stripLayer, ButtonStateTable& table) {
  int32_t x = 0, rowHeight = 0;
  for (int s = 0; s < 4; ++s) {
    const ButtonStateTable::Source& src = table.sources[s];
    if (!src.present) continue;
    SpriteDesc d;
    if (!GetPartSpriteDesc(d, src.imageLayer, src.part)) return false;
    // The background is cut at the part's screen position, so the piece matches what lies behind
    // the button there. It must come before the part, which is blended over it.
    if (src.backgroundLayer != -1 &&
        !Blit(0, src.backgroundLayer, d.x, d.y, d.width, d.height, stripLayer, x, m_stripHeight))
      return false;
    if (src.imageLayer != -1 &&
        !Blit(1, src.imageLayer, d.srcX, d.srcY, d.width, d.height, stripLayer, x, m_stripHeight))
      return false;
    // The result is a ready sprite with mode 0: the background is already mixed in, so showing a
    // state is a plain copy that also covers the previous one.
    table.states[s] = {0, d.x, d.y, x, m_stripHeight, d.width, d.height,
                       static_cast<uint32_t>(stripLayer)};
    x += d.width;
    rowHeight = std::max(rowHeight, d.height);
  }
  m_stripWidth = std::max(m_stripWidth, x);
  m_stripHeight += rowHeight;
  return true;
}

// ---- transitions ----

bool CSystemScreen::TransitionToScreen(int32_t layer, int32_t x, int32_t y, int32_t width,
                                       int32_t height, int32_t dx, int32_t dy, int32_t ms,
                                       int32_t noSkip) {
  // The effect speed shortens the time as a percentage: 500 ms at speed 30 gives 70 * 500 / 100 =
  // 350, and speed 100 gives 0, which skips the crossfade.
  int64_t d = (100 - int64_t{Window().GetEffectSpeed()}) * ms / 100;
  d = std::clamp<int64_t>(d, 0, INT32_MAX);  // a negative duration counts as none
  CDibSurface* src = GetLayerSurface(layer);
  if (!src) return false;
  if (d > 0) {
    CDibSurface* screen = CapturedScreen();
    const SurfaceRect r{x, y, SaturateInt32(int64_t{x} + width), SaturateInt32(int64_t{y} + height)};
    // With nothing shown the crossfade draws nothing; the copy below stands in for it.
    if (screen && Display().CrossfadeToScreen(*src, *screen, r, {dx, dy}, static_cast<int32_t>(d),
                                              noSkip != 0))
      return true;
  }
  // Reached when the duration is 0 or the crossfade did not run. The destination is layer 0.
  Blit(0, layer, x, y, width, height, 0, dx, dy);
  FlushDirtyRect();
  return true;
}

// ---- sprite moves ----

int32_t CSystemScreen::FindFreeSpriteMove() const {
  for (int32_t i = 0; i < kMoveCount; ++i)
    if (!m_moves[i].active) return i;
  // kNoButton also serves as the answer when all slots are taken.
  return kNoButton;
}

// Overwriting with an empty move also releases the saved background.
void CSystemScreen::FreeSpriteMove(SpriteMove& move) { move = SpriteMove{}; }

bool CSystemScreen::StartSpriteMove(int32_t layer, int32_t sx, int32_t sy, int32_t width,
                                    int32_t height, int32_t fromX, int32_t fromY, int32_t toX,
                                    int32_t toY, uint32_t duration, uint32_t delay) {
  const SurfaceRect source{sx, sy, SaturateInt32(int64_t{sx} + width), SaturateInt32(int64_t{sy} + height)};
  const SurfaceSize size{width, height};
  const SurfacePoint from{fromX, fromY}, to{toX, toY};
  // Passing pointers to locals works because AddSpriteMove copies the values into its slot.
  return AddSpriteMove(layer, &source, &size, &from, &to, duration, delay);
}

// Registers a move without drawing the sprite; UpdateSpriteMoves does that. It fails when a
// pointer, the layer's surface, the captured screen or a free slot is missing.
bool CSystemScreen::AddSpriteMove(int32_t layer, const SurfaceRect* source, const SurfaceSize* size,
                                  const SurfacePoint* from, const SurfacePoint* to,
                                  uint32_t duration, uint32_t delay) {
  CDibSurface* screen = CapturedScreen();
  if (!GetLayerSurface(layer) || !source || !size || !from || !to || !screen) return false;
  const int32_t index = FindFreeSpriteMove();
  if (index == kNoButton) return false;
  SpriteMove& m = m_moves[index];
  m = SpriteMove{};
  m.layer = layer;
  m.source = *source;
  m.size = *size;
  m.delta = {SaturateInt32(int64_t{to->x} - from->x), SaturateInt32(int64_t{to->y} - from->y)};
  m.from = *from;
  m.to = *to;
  m.duration = duration;
  // A delay puts the start in the future. UpdateSpriteMoves recognises this by a negative signed
  // difference, so delays must stay below 2^31.
  m.start = m_now + delay;
  // What lies under the whole path: the sprite's size plus the distance, held to the screen.
  const int64_t left = std::min(from->x, to->x), top = std::min(from->y, to->y);
  // Moving a sprite 50 wide from x 100 to 40 gives left 40 and right 40 + 50 + 60 = 150, which is
  // its right edge at the starting point.
  const int64_t right = left + std::max(size->width, 0) + std::abs(int64_t{to->x} - from->x);
  const int64_t bottom = top + std::max(size->height, 0) + std::abs(int64_t{to->y} - from->y);
  const SurfaceRect area{SaturateInt32(std::max<int64_t>(left, 0)), SaturateInt32(std::max<int64_t>(top, 0)),
                         SaturateInt32(std::min<int64_t>(right, screen->GetWidth())),
                         SaturateInt32(std::min<int64_t>(bottom, screen->GetHeight()))};
  if (!area.IsEmpty()) {
    // The screen is saved as it looks now, so anything already drawn on the path, the sprite
    // included, is restored with it. If the path lies off the screen or the buffer cannot be
    // created, the move still runs but restores nothing.
    auto bg = std::make_unique<CDibSurface>();
    if (bg->Create32Bit(area.Width(), area.Height())) {
      bg->Blit({0, 0}, *screen, area);
      m.background = std::move(bg);
      m.backgroundAt = {area.left, area.top};
    }
  }
  m.active = 1;
  m_movesRunning = 1;
  return true;
}

void CSystemScreen::UpdateSpriteMoves() {
  // All backgrounds are restored before any sprite is drawn. In a single loop, the background of a
  // later move could wipe out a sprite just drawn where paths cross.
  for (SpriteMove& m : m_moves) {
    if (m.active && m.background)
      DrawSurfaceToScreen(m.backgroundAt, *m.background,
                          {0, 0, m.background->GetWidth(), m.background->GetHeight()}, 0, false);
  }
  bool moving = false;
  for (SpriteMove& m : m_moves) {
    if (!m.active) continue;
    // Unsigned subtraction stays correct when the clock wraps past its maximum.
    const uint32_t elapsed = m_now - m.start;
    // The end point is the default, so it covers finished moves and a duration of 0, which
    // therefore never reaches the division below.
    SurfacePoint at = m.to;
    if (static_cast<int32_t>(elapsed) < 0) {
      at = m.from;
      moving = true;
    } else if (elapsed < m.duration) {
      // The distance is scaled as a magnitude in 64 bits and the sign put back afterwards. A delta
      // of -60 at 250 of 1000 gives 15, hence -15; fractions are dropped toward the start point.
      auto step = [&](int32_t delta) -> int64_t {
        const uint64_t mag = static_cast<uint64_t>(std::abs(int64_t{delta}));
        const int64_t s = static_cast<int64_t>(mag * elapsed / m.duration);
        return delta < 0 ? -s : s;
      };
      at = {SaturateInt32(m.from.x + step(m.delta.x)), SaturateInt32(m.from.y + step(m.delta.y))};
      moving = true;
    }
    // The surface is looked up again on every update, so a layer emptied during the move is
    // skipped instead of leaving a dangling pointer.
    if (CDibSurface* s = GetLayerSurface(m.layer)) DrawSurfaceToScreen(at, *s, m.source, 1, false);
  }
  // Slots are freed together, once no move is running or waiting. Until then a finished sprite is
  // redrawn at its end point, since restoring backgrounds may have erased it.
  if (!moving)
    for (SpriteMove& m : m_moves)
      if (m.active) FreeSpriteMove(m);
  FlushDirtyRect();
  m_movesRunning = moving ? 1 : 0;
}

void CSystemScreen::FinishSpriteMoves() {
  // Started now with no duration: every sprite is drawn at its end point.
  for (SpriteMove& m : m_moves) {
    m.duration = 0;
    // Resetting the start also cancels a pending delay, which would otherwise hold the sprite at
    // its starting point. With nothing left moving, the update then frees the slots.
    m.start = m_now;
  }
  UpdateSpriteMoves();
}
