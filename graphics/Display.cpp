// The display: slots, drawing into them, and presentation of the shown slot on the window.
#include "graphics/Display.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "files/FileSource.h"
#include "graphics/BlendKernels.h"
#include "graphics/EffectKernels.h"

namespace {

// Drawing calls change picture slots held in m_vram, and presentation copies one of them, seen
// from m_originX and m_originY, to the window's canvas. A call that changes the shown slot turns
// its slot rectangle into a window rectangle and asks the window to repaint. Paint then chooses
// between movie frame, black, quake offset and plain view, and Present composes that area in
// m_backBuffer before CopyToCanvas hands it over. Init must succeed before Present can show
// anything. Many slot changes are also reported to m_vramLog, with the position and size the
// caller gave rather than the clipped ones.
constexpr SurfaceRect kScreenRect{0, 0, kScreenWidth, kScreenHeight};

// The area both surfaces share for a copy of {x, y, x + w, y + h} to (dx, dy).
bool ClipPair(const CDibSurface& source, int32_t x, int32_t y, int32_t w, int32_t h,
              const CDibSurface& dest, int32_t dx, int32_t dy, SurfaceRect& outDest,
              SurfaceRect& outSrc) {
  // Zero and negative sizes count as nothing to copy, so the callers' loops run only with positive
  // widths and heights.
  if (w <= 0 || h <= 0) return false;
  SurfacePoint p{dx, dy};
  SurfaceRect r = RectFromSize(x, y, w, h);
  // ClipBlit moves both corners together. Copying 100 columns from x 0 to dx -30 gives source
  // columns 30 to 100 and destination columns 0 to 70, if nothing else cuts them.
  if (!dest.ClipBlit(p, source, r)) return false;
  outSrc = r;
  outDest = {p.x, p.y, p.x + r.Width(), p.y + r.Height()};
  return true;
}

}  // namespace

CDisplay::CDisplay(CDisplayWindow* window, CDisplayGame* game, uint8_t hasMmx)
    : m_hasMmx(hasMmx),
      m_window(window ? window : &m_noWindow),
      m_game(game ? game : &m_noGame),
      m_vramLog(this) {}

CDisplay::~CDisplay() = default;

// Slots 0 and 1 start as zeroed screen-sized surfaces without an alpha plane. Returns 0 at the
// first failed allocation; surfaces already made stay in place.
int32_t CDisplay::Init() {
  for (int32_t i = 0; i < 2; ++i) {
    auto s = std::make_unique<CDibSurface>();
    if (!s->Create32Bit(kScreenWidth, kScreenHeight)) return 0;
    m_vram[i] = std::move(s);
  }
  auto back = std::make_unique<CDibSurface>();
  if (!back->Create32Bit(kScreenWidth, kScreenHeight)) return 0;
  m_backBuffer = std::move(back);
  // The message window is installed by its owner (SetMessageWindow); until then the display
  // runs without one.
  return 1;
}

void CDisplay::SetMessageWindow(CDisplayMessageWindow* window) {
  m_messageWindow = window ? window : &m_noMessageWindow;
}

void CDisplay::SetMoviePlayer(CFrameMoviePlayer* player) {
  m_moviePlayer = player ? player : &m_noMoviePlayer;
}

// Only states 2 and 3 have timed work; in other states the call does nothing.
void CDisplay::Update(uint32_t now) {
  if (m_state == 2) ScrollBoxUpdate(now);
  else if (m_state == 3) QuakeUpdate(now);
}

// Does not look at m_shown: after HideDisplay the slot is still returned. Paint therefore tests
// m_shown itself, while CaptureScreen still captures a hidden slot.
CDibSurface* CDisplay::GetShownSurface() const {
  if (m_shownSlot < 0 || m_shownSlot >= kVramSlotCount) return nullptr;
  return m_vram[m_shownSlot].get();
}

// Null means either a slot number SlotIndex turns down or a slot that holds no surface, so one
// test covers both for the drawing methods.
CDibSurface* CDisplay::GetVram(int32_t slot) const {
  int32_t i = SlotIndex(slot);
  return i < 0 ? nullptr : m_vram[i].get();
}

// --- repaints ---

void CDisplay::RepaintWindow(const SurfaceRect& windowRect) {
  SurfaceRect r = RectIntersection(windowRect, kScreenRect);
  if (r.IsEmpty()) return;
  m_window->RepaintNow(r);
}

void CDisplay::RepaintSlotRect(int32_t slot, const SurfaceRect& slotRect) {
  // A slot that is not on display needs no repaint; its new content appears when it is shown.
  if (!IsSlotShown(slot)) return;
  // Subtracting the origin turns slot coordinates into window coordinates: with m_originX 100,
  // slot column 150 is window column 50. The origin is widened before negation because the lowest
  // 32-bit value has no 32-bit negative.
  RepaintWindow(RectOffset(slotRect, -int64_t{m_originX}, -int64_t{m_originY}));
}

void CDisplay::RepaintFull(int32_t slot) {
  if (IsSlotShown(slot)) RepaintWindow(kScreenRect);
}

// --- slots ---

uint64_t CDisplay::DefaultVramBudget() {
  const uint64_t cap = uint64_t{1} << 30;
  // sysconf gives -1 when a value is not available; the full cap is used then.
  long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return cap;
  // A quarter of the machine's memory on small machines, never less than a few full screens.
  uint64_t share = static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize) / 4;
  // The result stays between 64 MiB and 1 GiB: 2 GiB of memory gives 512 MiB, while 128 MiB gives
  // 64 MiB rather than 32.
  return std::clamp<uint64_t>(share, uint64_t{64} << 20, cap);
}

// Adds up pixel and alpha bytes of the filled slots, without row padding. Pass the index of a slot
// about to be replaced to leave it out, or -1 to count them all. A 32-bit surface of 800 x 600
// with alpha counts 1,920,000 + 480,000 = 2,400,000 bytes.
uint64_t CDisplay::GetVramBytes(int32_t exceptSlot) const {
  uint64_t total = 0;
  for (int32_t i = 0; i < kVramSlotCount; ++i) {
    const CDibSurface* s = m_vram[i].get();
    if (!s || i == exceptSlot) continue;
    uint64_t pixels = uint64_t(s->GetWidth()) * uint64_t(s->GetHeight());
    total += pixels * uint64_t(s->GetDepth() / 8) + (s->HasAlpha() ? pixels : 0);
  }
  return total;
}

// A width or height of zero or less just empties the slot and succeeds. The slot must be a plain
// array index, as SlotIndex is not used here.
int32_t CDisplay::SetupVram(int32_t slot, int32_t width, int32_t height) {
  if (slot < 0 || slot >= kVramSlotCount) return 0;
  // The old surface goes first so that its bytes no longer count against the budget. A set-up that
  // then fails leaves the slot empty.
  m_vram[slot].reset();
  m_vramLog.OnRelease(slot);
  if (width > 0 && height > 0) {
    // Pixels and alpha plane: beyond the budget the set-up fails as if memory had run out.
    if (GetVramBytes(-1) + uint64_t(width) * uint64_t(height) * 5 > m_vramBudget) return 0;
    auto s = std::make_unique<CDibSurface>();
    if (!s->Create32Bit(width, height) || !s->AllocAlpha(width, height, true)) return 0;
    s->Fill(0, 0, 0, 0);
    m_vram[slot] = std::move(s);
    m_vramLog.OnSetup(slot, width, height);
  }
  RepaintFull(slot);
  return 1;
}

void CDisplay::ShowVram(int32_t slot, int32_t x, int32_t y) {
  if (slot < 0 || slot >= kVramSlotCount) return;
  // Showing the same view again costs no repaint. The m_shown test matters after HideDisplay,
  // which keeps slot and origin: the same arguments must then bring the picture back.
  if (m_shown && m_shownSlot == slot && m_originX == x && m_originY == y) return;
  // CopyToCanvas takes only 32-bit pixels, so an 8-bit slot cannot be shown. The current view
  // stays as it was.
  if (!m_vram[slot] || m_vram[slot]->GetDepth() != 32) return;
  m_shown = 1;
  m_shownSlot = slot;
  m_originX = x;
  m_originY = y;
  RepaintWindow(kScreenRect);
}

void CDisplay::HideDisplay() {
  if (!m_shown) return;
  // Cleared before the repaint, since Paint reads it to decide on black.
  m_shown = 0;
  RepaintWindow(kScreenRect);
}

int32_t CDisplay::LoadImageToVram(int32_t slot, const char* name) {
  int32_t i = SlotIndex(slot);
  if (i < 0 || !name) return 0;
  std::string file = name;
  AppendDefaultExtension(file, ".pxq");
  // An 8-bit surface is dropped before the load, so its size plays no part in the size calculation
  // below.
  if (m_vram[i] && m_vram[i]->GetDepth() == 8) {
    m_vram[i].reset();
    m_vramLog.OnRelease(i);
  }
  std::unique_ptr<CDibSurface> pic = m_game->LoadSurface(file.c_str(), false);
  if (!pic) return 0;
  int32_t pw = pic->GetWidth(), ph = pic->GetHeight();
  // The slot afterwards holds at least the picture's size; it must fit the budget.
  const uint64_t w = uint64_t(std::max(pw, m_vram[i] ? m_vram[i]->GetWidth() : 0));
  const uint64_t h = uint64_t(std::max(ph, m_vram[i] ? m_vram[i]->GetHeight() : 0));
  // The slot's present surface is left out of the sum because the new one takes its place. Five
  // bytes per pixel allow for an alpha plane even if the picture has none.
  if (GetVramBytes(i) + w * h * 5 > m_vramBudget) return 0;
  if (!m_vram[i]) {
    m_vram[i] = std::move(pic);
    m_vramLog.OnImage(i, file.c_str(), pw, ph);
  } else {
    CDibSurface& old = *m_vram[i];
    // The picture can take over the slot only if it is at least as large both ways. An 800 x 100
    // picture over a 640 x 480 slot fails on height and leads to an 800 x 480 surface.
    if (pw >= old.GetWidth() && ph >= old.GetHeight()) {
      m_vram[i] = std::move(pic);
    } else {
      int32_t w = std::max(pw, old.GetWidth()), h = std::max(ph, old.GetHeight());
      auto grown = std::make_unique<CDibSurface>();
      if (!grown->Create32Bit(w, h)) return 0;
      // The plane is zeroed so that the area beyond the picture is transparent.
      if (pic->HasAlpha() && !grown->AllocAlpha(w, h, true)) return 0;
      SurfacePoint at{0, 0};
      SurfaceRect all{0, 0, pw, ph};
      grown->BlitWithAlphaPlane(at, *pic, all);
      m_vram[i] = std::move(grown);
    }
    // The log sees the old content released before the new image is entered, in the same order as
    // in SetupVram.
    m_vramLog.OnRelease(i);
    m_vramLog.OnImage(i, file.c_str(), m_vram[i]->GetWidth(), m_vram[i]->GetHeight());
  }
  RepaintSlotRect(i, {0, 0, pw, ph});
  return 1;
}

// --- drawing into slots ---

void CDisplay::FillVram(int32_t slot, uint8_t r, uint8_t g, uint8_t b) {
  CDibSurface* s = GetVram(slot);
  if (!s) return;
  int32_t i = SlotIndex(slot);
  // Pure black fills with alpha 0, so a slot cleared to black is transparent in later blends.
  // Other colours, even 0, 0, 1, become opaque.
  s->Fill(r, g, b, (r | g | b) ? 255 : 0);
  m_vramLog.OnFill(i, r, g, b);
  RepaintFull(i);
}

void CDisplay::FillRectVram(int32_t slot, uint8_t r, uint8_t g, uint8_t b, int32_t x, int32_t y,
                            int32_t w, int32_t h, int32_t invert) {
  CDibSurface* s = GetVram(slot);
  if (!s) return;
  int32_t i = SlotIndex(slot);
  SurfaceRect rect = RectFromSize(x, y, w, h);
  if (invert) {
    s->InvertRect(rect, r, g, b);
  } else {
    s->FillRectRgb(rect, r, g, b);
    m_vramLog.OnFillRect(i, x, y, w, h, r, g, b);
  }
  // Clipped to the surface first, so parts of the rectangle outside the slot cause no repaint.
  RepaintSlotRect(i, RectIntersection(rect, {0, 0, s->GetWidth(), s->GetHeight()}));
}

// Neither repaints nor logs; the caller gets the touched area to do so.
void CDisplay::CopyToVram(int32_t slot, SurfacePoint dest, const CDibSurface& source,
                          SurfaceRect srcRect, SurfaceRect* outRect) {
  CDibSurface* s = GetVram(slot);
  if (!s) return;
  SurfaceRect touched;
  s->Blit(dest, source, srcRect, &touched);
  // outRect is written only when the slot is on display, so the caller must initialise it to tell
  // the two cases apart.
  if (outRect && IsSlotShown(SlotIndex(slot))) *outRect = touched;
}

void CDisplay::CopyToVramWithAlpha(int32_t slot, SurfacePoint dest, const CDibSurface& source,
                                   SurfaceRect srcRect) {
  CDibSurface* s = GetVram(slot);
  if (!s) return;
  s->BlitWithAlphaPlane(dest, source, srcRect);
}

void CDisplay::CopyVram(int32_t srcSlot, int32_t x, int32_t y, int32_t w, int32_t h,
                        int32_t destSlot, int32_t dx, int32_t dy) {
  CDibSurface* src = GetVram(srcSlot);
  CDibSurface* dst = GetVram(destSlot);
  if (!src || !dst) return;
  int32_t d = SlotIndex(destSlot);
  SurfacePoint at{dx, dy};
  SurfaceRect rect = RectFromSize(x, y, w, h);
  SurfaceRect touched;
  // Blit clips at and rect in place, so the log call below uses the untouched parameters while the
  // repaint uses the area really written.
  dst->Blit(at, *src, rect, &touched);
  m_vramLog.OnCopy(d, dx, dy, w, h, SlotIndex(srcSlot), x, y);
  RepaintSlotRect(d, touched);
}

// Same course as CopyVram, but through the source's alpha plane.
void CDisplay::CopyVramTransparent(int32_t srcSlot, int32_t x, int32_t y, int32_t w, int32_t h,
                                   int32_t destSlot, int32_t dx, int32_t dy) {
  CDibSurface* src = GetVram(srcSlot);
  CDibSurface* dst = GetVram(destSlot);
  if (!src || !dst) return;
  int32_t d = SlotIndex(destSlot);
  SurfacePoint at{dx, dy};
  SurfaceRect touched;
  dst->BlitAlpha(at, *src, RectFromSize(x, y, w, h), &touched);
  m_vramLog.OnCopyTransparent(d, dx, dy, w, h, SlotIndex(srcSlot), x, y);
  RepaintSlotRect(d, touched);
}

// Mode 0 scales straight into the destination, mode 1 goes through a temporary surface, and other
// modes return 0 without drawing.
int32_t CDisplay::StretchVram(int32_t mode, int32_t srcSlot, const SurfaceRect& srcRect,
                              int32_t destSlot, const SurfaceRect& destRect) {
  CDibSurface* src = GetVram(srcSlot);
  CDibSurface* dst = GetVram(destSlot);
  if (!src || !dst) return 0;
  if (mode == 0) {
    dst->StretchFrom(*src, srcRect, destRect);
  } else if (mode == 1) {
    int32_t l = std::min(destRect.left, destRect.right), t = std::min(destRect.top, destRect.bottom);
    int32_t w = std::abs(destRect.Width()), h = std::abs(destRect.Height());
    CDibSurface temp;
    // Also fails for an empty destination or one with a side above kMaxSide, because the temporary
    // is as large as the whole unclipped rectangle.
    if (!temp.Create32Bit(w, h)) return 0;
    // Same orientation inside the temporary, so reversed rectangles still mirror.
    temp.StretchFrom(*src, srcRect,
                     {destRect.left - l, destRect.top - t, destRect.right - l, destRect.bottom - t});
    SurfacePoint at{l, t};
    dst->BlitAlpha(at, temp, {0, 0, w, h}, nullptr);
  } else {
    return 0;
  }
  // StretchFrom accepts reversed rectangles, but the repaint needs left below right and top below
  // bottom.
  SurfaceRect norm{std::min(destRect.left, destRect.right), std::min(destRect.top, destRect.bottom),
                   std::max(destRect.left, destRect.right), std::max(destRect.top, destRect.bottom)};
  RepaintSlotRect(SlotIndex(destSlot),
                  RectIntersection(norm, {0, 0, dst->GetWidth(), dst->GetHeight()}));
  return 1;
}

bool CDisplay::BlendSurfaces(const CDibSurface* source, int32_t x, int32_t y, int32_t w, int32_t h,
                             CDibSurface* dest, int32_t dx, int32_t dy, uint8_t alpha,
                             SurfaceRect* outDest, SurfaceRect* outSrc) {
  // The row kernels work on four bytes per pixel, so 8-bit surfaces are refused. False is kept for
  // unusable surfaces; a copy clipped to nothing returns true with empty rectangles.
  if (!source || !dest || source->GetDepth() != 32 || dest->GetDepth() != 32) return false;
  SurfaceRect d, s;
  if (!ClipPair(*source, x, y, w, h, *dest, dx, dy, d, s)) {
    if (outDest) *outDest = {};
    if (outSrc) *outSrc = {};
    return true;
  }
  bool self = source == dest;
  // When a surface is blended onto itself further down, rows run from the bottom up so that no
  // source row is overwritten before it is read. Moving rows 0 to 9 down by 5 must read row 5
  // before row 0 is blended onto it.
  bool upward = self && d.top > s.top;
  std::vector<uint8_t> row(self ? static_cast<size_t>(s.Width()) * 4 : 0);
  for (int32_t j = 0; j < s.Height(); ++j) {
    int32_t k = upward ? s.Height() - 1 - j : j;
    const uint8_t* sp = source->GetRow(s.top + k) + s.left * 4;
    if (self) {
      // Within one row, source and destination may overlap sideways; the copy keeps the source
      // pixels unchanged while the row is written.
      std::memcpy(row.data(), sp, row.size());
      sp = row.data();
    }
    MixRowConstant(dest->GetRow(d.top + k) + d.left * 4, sp, static_cast<size_t>(s.Width()), alpha);
  }
  if (outDest) *outDest = d;
  if (outSrc) *outSrc = s;
  return true;
}

bool CDisplay::AlphaBlendSurfaces(const CDibSurface* source, int32_t x, int32_t y, int32_t w,
                                  int32_t h, CDibSurface* dest, int32_t dx, int32_t dy,
                                  uint8_t opacity, SurfaceRect* outDest, SurfaceRect* outSrc) {
  if (!source || !dest || source->GetDepth() != 32 || dest->GetDepth() != 32) return false;
  SurfaceRect d, s;
  bool any = ClipPair(*source, x, y, w, h, *dest, dx, dy, d, s);
  // The rectangles are reported even if the source has no alpha plane, in which case nothing is
  // drawn and the result is still true.
  if (outDest) *outDest = any ? d : SurfaceRect{};
  if (outSrc) *outSrc = any ? s : SurfaceRect{};
  if (!any || !source->HasAlpha()) return true;
  bool self = source == dest;
  bool upward = self && d.top > s.top;
  std::vector<uint8_t> row(self ? static_cast<size_t>(s.Width()) * 4 : 0);
  for (int32_t j = 0; j < s.Height(); ++j) {
    int32_t k = upward ? s.Height() - 1 - j : j;
    const uint8_t* sp = source->GetRow(s.top + k) + s.left * 4;
    // The alpha plane has one byte per pixel and no row padding, so its stride is the width. It
    // needs no row copy on self-blends because only pixels are written.
    const uint8_t* ap =
        source->GetAlpha() + static_cast<size_t>(s.top + k) * source->GetWidth() + s.left;
    if (self) {
      std::memcpy(row.data(), sp, row.size());
      sp = row.data();
    }
    // Pixels whose scaled alpha comes to 0 stay as they are.
    BlendRowAlphaOpacity(dest->GetRow(d.top + k) + d.left * 4, sp, ap, static_cast<size_t>(s.Width()),
                         opacity);
  }
  return true;
}

// --- presentation ---

void CDisplay::CopyToCanvas(const CDibSurface& source, SurfaceRect srcRect, SurfacePoint destPoint) {
  if (source.GetDepth() != 32) return;
  uint8_t* canvas = m_window->GetCanvasPixels();
  if (!canvas) return;
  int32_t pitch = m_window->GetCanvasPitch();
  // Clip the source to itself, then the destination to the window.
  int64_t sl = srcRect.left, st = srcRect.top, sr = srcRect.right, sb = srcRect.bottom;
  int64_t dx = destPoint.x, dy = destPoint.y;
  auto clipStart = [](int64_t& s, int64_t& d, int64_t limitS, int64_t limitD) {
    // Start positions of source and destination move by the same amount, enough to bring both to
    // zero. Source -10 with destination -30 cuts 30, giving source 20 and destination 0. The end
    // stays put, so the copied width shrinks.
    int64_t cut = std::max({int64_t{0}, limitS - s, limitD - d});
    s += cut;
    d += cut;
  };
  clipStart(sl, dx, 0, 0);
  clipStart(st, dy, 0, 0);
  sr = std::min<int64_t>(sr, source.GetWidth());
  sb = std::min<int64_t>(sb, source.GetHeight());
  // Limits the end to what still fits in the window. A destination beyond the right edge makes the
  // room negative, and the emptiness test below catches it.
  sr = std::min<int64_t>(sr, sl + (kScreenWidth - dx));
  sb = std::min<int64_t>(sb, st + (kScreenHeight - dy));
  if (sr <= sl || sb <= st) return;
  size_t bytes = static_cast<size_t>(sr - sl) * 4;
  for (int64_t j = 0; j < sb - st; ++j)
    std::memcpy(canvas + static_cast<size_t>(dy + j) * pitch + dx * 4,
                source.GetRow(static_cast<int32_t>(st + j)) + sl * 4, bytes);
  // Only the clipped area is handed on, in window coordinates.
  m_window->PresentCanvas({static_cast<int32_t>(dx), static_cast<int32_t>(dy),
                         static_cast<int32_t>(dx + (sr - sl)), static_cast<int32_t>(dy + (sb - st))});
}

void CDisplay::FillCanvasBlack(const SurfaceRect& rect) {
  uint8_t* canvas = m_window->GetCanvasPixels();
  // Clipped before writing, since the rows are addressed directly in the canvas.
  SurfaceRect r = RectIntersection(rect, kScreenRect);
  if (!canvas || r.IsEmpty()) return;
  int32_t pitch = m_window->GetCanvasPitch();
  for (int32_t y = r.top; y < r.bottom; ++y)
    std::memset(canvas + static_cast<size_t>(y) * pitch + r.left * 4, 0,
                static_cast<size_t>(r.Width()) * 4);
  m_window->PresentCanvas(r);
}

void CDisplay::BltToWindow(const CDibSurface& source, SurfaceRect srcRect, SurfacePoint destPoint) {
  // CopyToCanvas treats a reversed rectangle as empty, so the sides are put in order here. The
  // picture is not mirrored.
  if (srcRect.left > srcRect.right) std::swap(srcRect.left, srcRect.right);
  if (srcRect.top > srcRect.bottom) std::swap(srcRect.top, srcRect.bottom);
  CopyToCanvas(source, srcRect, destPoint);
}

void CDisplay::Paint(const SurfaceRect* updateRect) {
  // A playing movie's frame is presented whatever the slots show.
  SurfacePoint movieAt{0, 0};
  // Playing alone is not enough: before a frame is available, the slot or black is painted as
  // usual.
  if (m_moviePlayer->IsPlaying() && m_moviePlayer->GetShownFrame(movieAt)) {
    SurfaceRect r = updateRect ? RectIntersection(*updateRect, kScreenRect) : kScreenRect;
    if (!r.IsEmpty()) Present(r, {r.left, r.top});
    return;
  }
  CDibSurface* shown = GetShownSurface();
  if (!m_shown || !shown) {
    // Blackens the whole window, whatever updateRect asked for.
    FillCanvasBlack(kScreenRect);
    return;
  }
  int32_t ox = m_originX, oy = m_originY;
  // During a quake the whole picture shifts, so updateRect is ignored. In mode 2, with dx 8,
  // columns from 8 on are shown at column 0; otherwise the picture starts at column 8. The
  // uncovered strips, dx wide and dy high, are then painted black.
  if (m_quakeActive) {
    int32_t dx = m_quakeDx, dy = m_quakeDy;
    if (m_quakeMode == 2)
      Present(RectOffset({dx, dy, kScreenWidth, kScreenHeight}, ox, oy), {0, 0});
    else
      Present(RectOffset({0, 0, kScreenWidth - dx, kScreenHeight - dy}, ox, oy), {dx, dy});
    FillCanvasBlack({m_quakeBandX, 0, m_quakeBandX + dx, kScreenHeight});
    FillCanvasBlack({0, m_quakeBandY, kScreenWidth, m_quakeBandY + dy});
    return;
  }
  if (updateRect) {
    SurfaceRect r = RectIntersection(*updateRect, kScreenRect);
    if (r.IsEmpty()) return;
    // The same rectangle serves twice: moved by the origin it is the source in the slot, unmoved
    // it gives the window position.
    Present(RectOffset(r, ox, oy), {r.left, r.top});
    return;
  }
  Present(RectFromSize(ox, oy, kScreenWidth, kScreenHeight), {0, 0});
}

// srcRect is in slot coordinates and destPoint in window coordinates. The area is put together in
// the back buffer first, so slot, scroll box and message window reach the canvas in one copy.
void CDisplay::Present(const SurfaceRect& srcRect, SurfacePoint destPoint) {
  CDibSurface* shown = GetShownSurface();
  if (!m_backBuffer) return;
  bool movie = m_moviePlayer->IsPlaying();
  // In a transition the slot goes directly to the canvas, without scroll box or message window. A
  // playing movie takes precedence over this.
  if (!movie && m_inTransition) {
    if (shown) BltToWindow(*shown, srcRect, destPoint);
    return;
  }
  // The back buffer area being presented: the source rectangle's size at the destination.
  SurfaceRect area = RectIntersection(
      RectFromSize(destPoint.x, destPoint.y, srcRect.Width(), srcRect.Height()), kScreenRect);
  if (area.IsEmpty()) return;
  // Parts of the area that the slot does not cover show black.
  SurfaceRect sub = RectOffset(area, int64_t{srcRect.left} - destPoint.x,
                               int64_t{srcRect.top} - destPoint.y);
  SurfacePoint movieAt{0, 0};
  const CDibSurface* frame = movie ? m_moviePlayer->GetShownFrame(movieAt) : nullptr;
  if (frame) {
    // The movie's frame in place of the shown slot, at its own window position.
    SurfaceRect inFrame = RectOffset(area, -int64_t{movieAt.x}, -int64_t{movieAt.y});
    // If the frame does not cover the area completely, black goes under it first; otherwise that
    // fill is saved.
    SurfaceRect covered =
        RectIntersection(inFrame, {0, 0, frame->GetWidth(), frame->GetHeight()});
    if (covered != inFrame) m_backBuffer->FillRect(area, 0);
    m_backBuffer->Blit({area.left, area.top}, *frame, inFrame);
    m_messageWindow->Compose(*m_backBuffer, {area.left, area.top}, sub);
    CopyToCanvas(*m_backBuffer, area, {area.left, area.top});
    return;
  }
  if (shown) {
    SurfaceRect inSlot = RectIntersection(sub, {0, 0, shown->GetWidth(), shown->GetHeight()});
    if (inSlot != sub) m_backBuffer->FillRect(area, 0);
    // This Blit takes its point and rectangle by value, so sub still describes the full area when
    // Compose gets it.
    m_backBuffer->Blit({area.left, area.top}, *shown, sub);
  } else {
    m_backBuffer->FillRect(area, 0);
  }
  // The order sets the layers: the scroll box goes over the slot, and Compose works on the result
  // of both.
  DrawScrollBoxView(area);
  m_messageWindow->Compose(*m_backBuffer, {area.left, area.top}, sub);
  CopyToCanvas(*m_backBuffer, area, {area.left, area.top});
}

std::unique_ptr<CDibSurface> CDisplay::CaptureScreen() {
  CDibSurface* shown = GetShownSurface();
  int32_t w = kScreenWidth, h = kScreenHeight;
  if (shown) {
    // The capture uses slot coordinates and is at least a screen in size, so a slot larger than
    // the window is captured in full. Returns null if the surface cannot be made.
    w = std::max(w, shown->GetWidth());
    h = std::max(h, shown->GetHeight());
  }
  auto capture = std::make_unique<CDibSurface>();
  if (!capture->Create32Bit(w, h)) return nullptr;
  capture->Fill(0, 0, 0, 0);
  if (m_scrollBox && m_scrollBox->m_boxActive) {
    // The scroll box on screen: only its view, where the window shows it.
    const CScrollBox& b = *m_scrollBox;
    // The origin is added because the box position is relative to the window, while the capture
    // follows the slot.
    if (const CDibSurface* slot = GetVram(b.m_boxSlot))
      capture->Blit({b.m_boxRect.left + m_originX, b.m_boxRect.top + m_originY}, *slot, b.m_boxView);
  } else if (shown) {
    capture->Blit({0, 0}, *shown, {0, 0, shown->GetWidth(), shown->GetHeight()});
  }
  m_messageWindow->Compose(*capture, {0, 0}, {0, 0, w, h});
  return capture;
}

// Picks one source byte per destination byte, without averaging. rect must lie inside the source,
// as nothing is clipped, and dest must hold width x height bytes. Null pointers and empty sizes
// leave dest alone and still return true.
bool ScaleMaskNearest(const uint8_t* source, uint8_t* dest, const SurfaceRect& rect,
                      int32_t sourceStride, int32_t width, int32_t height) {
  if (height < 1 || width < 1 || !source || !dest) return true;
  int64_t rw = rect.Width(), rh = rect.Height();
  for (int32_t r = 0; r < height; ++r) {
    // Multiplying before dividing spreads the samples evenly: 10 source rows onto 4 give rows 0,
    // 2, 5 and 7. The 64-bit rh keeps the product from overflowing.
    int64_t sy = rect.top + r * rh / height;
    for (int32_t c = 0; c < width; ++c)
      dest[static_cast<size_t>(r) * width + c] =
          source[sy * sourceStride + rect.left + c * rw / width];
  }
  return true;
}

