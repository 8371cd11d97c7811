/*
 * Brings a clipped rectangle of a source picture into a 32-bit destination surface in small
 * portions, each call blocking until its effect is over. Run picks the effect, and Setup must come
 * first because it stores the clipped rectangle, the destination point and the window point that
 * the area helpers add to coordinates starting at (0, 0). The effect loops alternate between
 * copying pixels, presenting the changed part and waiting. Deadlines are counted from one start
 * time rather than from the previous frame, so a late frame does not delay those after it.
 */
#include "graphics/TransitionEffects.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "graphics/EffectKernels.h"
#include "graphics/SurfaceKernels.h"
#include "graphics/TransitionClock.h"
#include "platform/ByteOrder.h"
#include "platform/ShiftJis.h"

namespace {

// The sum is made in 64 bits and cut to 32, so a deadline wraps around just as the clock does.
// At(start, 3 * 1000, 64) is start + 46.
uint32_t At(int32_t start, int64_t num, int64_t den) {
  return static_cast<uint32_t>(start + (den == 0 ? 0 : num / den));
}

// Rounds up for a >= 0 and b > 0: 10 lines in slices of 4 need 3 slices.
int64_t CeilDiv(int64_t a, int64_t b) { return (a + b - 1) / b; }

}  // namespace

TransitionResult CTransitionEffects::Run(const CDibSurface& source, CDibSurface& shown,
                                         SurfacePoint origin, int32_t x, int32_t y, int32_t w,
                                         int32_t h, int32_t dx, int32_t dy, int32_t duration,
                                         int32_t p9, int32_t p10, int32_t p11, int32_t p12,
                                         int32_t effect) {
  // Rejected numbers leave before the transition flag or any work field changes.
  if (effect < 0 || effect > 27 || (effect >= 18 && effect <= 21)) return TransitionResult::kNothing;
  // With a duration of 0 the computed deadlines equal the start time, so those waits end at once.
  duration = std::max(duration, 0);
  // Periods and slice widths must be positive; scripts can give 0 or negative numbers.
  if (p9 < 1) p9 = 1;
  if (p10 < 1) p10 = 1;
  if (effect == 17 && duration <= 0) return TransitionResult::kInstantCopy;
  SurfaceRect rect = RectFromSize(x, y, w, h);
  // Raised only after the early returns, so each path from here reaches the matching reset below.
  m_screen->SetInTransition(1);
  // The result can be ignored: an empty area leaves width and height at 0, and the area helpers
  // then draw nothing.
  Setup(source, shown, origin, rect, {dx, dy});
  TransitionResult result = TransitionResult::kLogCopy;
  switch (effect) {
    case 0: DissolveCells(duration); break;
    case 1: case 2: WipeColumns(duration, effect == 1); break;
    case 3: case 4: WipeRows(duration, effect == 3); break;
    case 5: case 6: BandDissolveColumns(duration, effect == 5); break;
    case 7: case 8: BandDissolveRows(duration, effect == 7); break;
    case 9: case 11:
      MosaicIn(duration, effect == 11);
      // The last mosaic still has blocks of 2 pixels, and a skip stops even earlier; this copy
      // puts in the real picture in both cases.
      CopyRect(0, 0, m_trWidth, m_trHeight);
      RepaintArea();
      break;
    case 10: case 12:
      MosaicOut(duration, effect == 12);
      result = TransitionResult::kLogBlack;
      break;
    case 13: case 14: Blinds(duration, p9, p10, effect == 13); break;
    case 15: case 16: Slats(duration, p9, p10, effect == 15); break;
    case 17:
      Crossfade(source, shown, origin, rect, {dx, dy}, duration, true, false);
      break;
    case 22: case 23: case 24: case 25:
      RunSplitSlide(duration, effect - 22);
      result = TransitionResult::kLogWhole;
      break;
    default:
      RunStripeWipe(duration, p9, p10, p11, p12);
      result = TransitionResult::kLogWhole;
      break;
  }
  m_screen->SetInTransition(0);
  return result;
}

bool CTransitionEffects::Setup(const CDibSurface& source, CDibSurface& dest, SurfacePoint origin,
                               SurfaceRect rect, SurfacePoint point) {
  m_source = &source;
  m_dest = &dest;
  // An 8-bit source holds palette indexes; any other depth is read as four bytes per pixel.
  m_trSourceBytesPerPixel = source.GetDepth() == 8 ? 1 : 4;
  bool any = dest.ClipBlit(point, source, rect);
  // Collapses the rectangle so that both sizes below become 0.
  if (!any) rect = {rect.left, rect.top, rect.left, rect.top};
  m_trSourceRect = rect;
  m_trDestPoint = point;
  m_trWidth = std::max(rect.Width(), 0);
  m_trHeight = std::max(rect.Height(), 0);
  // The view origin is a script value: window positions saturate instead of overflowing.
  m_window = {SaturateInt32(int64_t{point.x} - origin.x), SaturateInt32(int64_t{point.y} - origin.y)};
  return any;
}

// --- area helpers ---

uint32_t CTransitionEffects::SourcePixel(int32_t x, int32_t y) const {
  // Nothing is checked here, so x and y must lie inside the area. For an 8-bit source the row byte
  // selects a four-byte palette entry: index 5 reads bytes 20 to 23.
  const uint8_t* row = m_source->GetRow(m_trSourceRect.top + y);
  const uint8_t* p = m_trSourceBytesPerPixel == 1
                         ? m_source->GetPalette() + row[m_trSourceRect.left + x] * 4
                         : row + (m_trSourceRect.left + x) * 4;
  return ReadLe32(p);  // the pixel word as the bytes B, G, R, A lie in memory
}

void CTransitionEffects::CopyPixel(int32_t x, int32_t y) {
  uint32_t v = SourcePixel(x, y);
  FillRow32(m_dest->GetRow(m_trDestPoint.y + y) + (m_trDestPoint.x + x) * 4, v, 1);
}

// Clips to the area first, so callers may pass bounds that run over its edges; an empty rest is
// ignored.
void CTransitionEffects::CopyRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, m_trWidth);
  y1 = std::min(y1, m_trHeight);
  if (x1 <= x0 || y1 <= y0) return;
  for (int32_t y = y0; y < y1; ++y) {
    uint8_t* d = m_dest->GetRow(m_trDestPoint.y + y) + (m_trDestPoint.x + x0) * 4;
    const uint8_t* s = m_source->GetRow(m_trSourceRect.top + y);
    if (m_trSourceBytesPerPixel == 4) {
      // memmove stays defined even if source and destination rows overlap in memory.
      std::memmove(d, s + (m_trSourceRect.left + x0) * 4, static_cast<size_t>(x1 - x0) * 4);
    } else {
      for (int32_t x = x0; x < x1; ++x, d += 4)
        std::memcpy(d, m_source->GetPalette() + s[m_trSourceRect.left + x] * 4, 4);
    }
  }
}

// Takes 64-bit bounds because stepping by a huge period can pass the 32-bit range; clamping before
// the cast keeps the conversion exact.
void CTransitionEffects::CopyLines(bool columns, int64_t from, int64_t to) {
  int64_t limit = columns ? m_trWidth : m_trHeight;
  int32_t a = static_cast<int32_t>(std::clamp<int64_t>(from, 0, limit));
  int32_t b = static_cast<int32_t>(std::clamp<int64_t>(to, 0, limit));
  if (columns) CopyRect(a, 0, b, m_trHeight);
  else CopyRect(0, a, m_trWidth, b);
}

void CTransitionEffects::PresentRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, m_trWidth);
  y1 = std::min(y1, m_trHeight);
  if (x1 <= x0 || y1 <= y0) return;
  // Surface rectangle and window point move by the same x0 and y0, so the part lands where it
  // belongs in the window.
  m_screen->PresentShown({m_trDestPoint.x + x0, m_trDestPoint.y + y0, m_trDestPoint.x + x1,
                          m_trDestPoint.y + y1},
                         {SaturateInt32(int64_t{m_window.x} + x0), SaturateInt32(int64_t{m_window.y} + y0)});
}

// Clamps exactly as CopyLines does, so the same from and to present just the lines that were
// copied.
void CTransitionEffects::PresentLines(bool columns, int64_t from, int64_t to) {
  int64_t limit = columns ? m_trWidth : m_trHeight;
  int32_t a = static_cast<int32_t>(std::clamp<int64_t>(from, 0, limit));
  int32_t b = static_cast<int32_t>(std::clamp<int64_t>(to, 0, limit));
  if (columns) PresentRect(a, 0, b, m_trHeight);
  else PresentRect(0, a, m_trWidth, b);
}

void CTransitionEffects::RepaintArea() {
  if (m_trWidth <= 0 || m_trHeight <= 0) return;
  // Uses window coordinates, unlike PresentRect, whose rectangle is in surface coordinates.
  m_screen->RepaintNow(RectFromSize(m_window.x, m_window.y, m_trWidth, m_trHeight));
}

// --- effect 0 ---

void CTransitionEffects::DissolveCells(int32_t duration) {
  int32_t order[64];
  // order[k] is a rank among the 64 - k phases still unused, not a phase number, so repeated
  // values do no harm.
  for (int32_t k = 0; k < 64; ++k) order[k] = std::rand() % (64 - k) + 1;
  bool used[64] = {};
  uint32_t start = TransitionNow();
  // Only 63 phases are drawn one by one; the full copy after the loop supplies the last.
  for (int32_t k = 0; k < 63; ++k) {
    TransitionWaitUntil(At(start, int64_t{k} * duration, 64));
    int32_t phase = -1;
    // Finds the order[k]-th unused phase. With phases 0 and 2 used and rank 2, it counts 1, then
    // 3, and picks 3.
    for (int32_t i = 0, seen = 0; i < 64; ++i) {
      if (used[i]) continue;
      if (++seen == order[k]) {
        phase = i;
        break;
      }
    }
    used[phase] = true;
    // A phase is one position in an 8 x 8 cell, repeated over the area: phase 10 is row 1, column
    // 2 of each cell.
    for (int32_t y = phase / 8; y < m_trHeight; y += 8)
      for (int32_t x = phase % 8; x < m_trWidth; x += 8) CopyPixel(x, y);
    PresentArea();
    if (TransitionSkipRequested()) break;
  }
  TransitionWaitUntil(At(start, int64_t{63} * duration, 64));
  CopyRect(0, 0, m_trWidth, m_trHeight);
  PresentArea();
}

// --- effects 1-4 ---

void CTransitionEffects::WipeColumns(int32_t duration, bool fromLeft) { Wipe(duration, true, fromLeft); }
void CTransitionEffects::WipeRows(int32_t duration, bool fromTop) { Wipe(duration, false, fromTop); }

void CTransitionEffects::Wipe(int32_t duration, bool columns, bool fromStart) {
  const int64_t length = columns ? m_trWidth : m_trHeight;
  // Keeps the division below valid; the limit of 8 lines per frame still applies.
  if (duration == 0) duration = 1;
  int64_t pos = 0;
  uint32_t start = TransitionNow();
  while (pos < length) {
    if (TransitionSkipRequested()) break;
    int64_t p = int64_t{TimeSince(TransitionNow(), start)} * length / duration;
    // At most 8 lines are added per frame, so after a stall the wipe catches up in steps instead
    // of jumping, and may outlast its duration.
    int64_t target = p > pos + 8 ? pos + 8 : p;
    if (target <= pos) {
      TransitionIdle();
      continue;
    }
    // Once the time is over, p can exceed the length.
    target = std::min(target, length);
    int64_t a = fromStart ? pos : length - target, b = fromStart ? target : length - pos;
    CopyLines(columns, a, b);
    PresentLines(columns, a, b);
    pos = target;
  }
  // True only after a skip; the rest is copied here and shown by the repaint.
  if (pos < length) {
    if (fromStart) CopyLines(columns, pos, length);
    else CopyLines(columns, 0, length - pos);
  }
  RepaintArea();
}

// --- effects 5-8 ---

void CTransitionEffects::BandDissolve(int32_t duration, bool columns, bool fromStart) {
  const int32_t length = columns ? m_trWidth : m_trHeight;
  const int32_t along = columns ? m_trHeight : m_trWidth;
  bool used[16][16] = {};
  int32_t count[16] = {};
  uint32_t start = TransitionNow();
  // A band of 16 lines moves on by one line per step. Each line stays in it for 16 steps and gets
  // one new phase each time, so it is complete when it leaves. Starting at -16 lets the band enter
  // from outside the area.
  for (int32_t s = -16; s < length; ++s) {
    int32_t from = fromStart ? std::max(s, 0) : std::max(length - s - 16, 0);
    int32_t to = fromStart ? std::min(s + 16, length) : std::min(length - s, length);
    for (int32_t line = from; line < to; ++line) {
      // Sixteen neighbouring lines have different remainders, so each line in the band has its own
      // slot.
      int32_t c = line % 16;
      // Picks among the phases this line has left; count is below 16 here because it is reset on
      // reaching 16.
      int32_t n = std::rand() % (16 - count[c]) + 1;
      int32_t phase = 0;
      for (int32_t i = 0, seen = 0; i < 16; ++i) {
        if (used[c][i]) continue;
        if (++seen == n) {
          phase = i;
          break;
        }
      }
      used[c][phase] = true;
      for (int32_t q = phase; q < along; q += 16) {
        if (columns) CopyPixel(line, q);
        else CopyPixel(q, line);
      }
      if (++count[c] == 16) {
        std::memset(used[c], 0, sizeof used[c]);
        count[c] = 0;
      }
    }
    if (from < to) PresentLines(columns, from, to);
    // The last step's deadline falls a little before the full duration. With length 608 and
    // duration 640, each step gets 1 ms.
    TransitionWaitUntil(At(start, int64_t{s + 16} * duration, int64_t{length} + 32));
  }
  CopyRect(0, 0, m_trWidth, m_trHeight);
  RepaintArea();
}

// --- effects 9-12 ---

void CTransitionEffects::DrawMosaic(int32_t size, bool centre) {
  for (int32_t by = 0, j = 0; by < m_trHeight; by += size, ++j) {
    for (int32_t bx = 0, i = 0; bx < m_trWidth; bx += size, ++i) {
      // With centre, a block takes the colour at its middle, held inside the area. Otherwise it
      // takes the source pixel at its block number: for size 8, the block at x = 16 reads column
      // 2, so big blocks show the top left corner enlarged.
      int32_t sx = centre ? std::min(bx + size / 2, m_trWidth - 1) : i;
      int32_t sy = centre ? std::min(by + size / 2, m_trHeight - 1) : j;
      uint32_t v = SourcePixel(sx, sy);
      // Blocks at the right edge are cut to the area; the loop below does the same at the bottom.
      int32_t w = std::min(size, m_trWidth - bx);
      for (int32_t y = by; y < std::min(by + size, m_trHeight); ++y)
        FillRow32(m_dest->GetRow(m_trDestPoint.y + y) + (m_trDestPoint.x + bx) * 4, v,
                  static_cast<size_t>(w));
    }
  }
}

namespace {
// Finds the smallest power of two, at least 2, that covers the longer side, with s0 equal to 2 to
// the power n. For 800 x 600 that is 1024 and 10 steps.
void MosaicSteps(int32_t w, int32_t h, int32_t& s0, int32_t& n) {
  s0 = 2;
  n = 1;
  while (s0 < std::max(w, h)) {
    s0 *= 2;
    ++n;
  }
}
}  // namespace

void CTransitionEffects::MosaicIn(int32_t duration, bool centre) {
  int32_t s0, n;
  MosaicSteps(m_trWidth, m_trHeight, s0, n);
  int32_t step = duration / n;
  uint32_t start = TransitionNow();
  for (int32_t k = 1; k <= n; ++k) {
    // May leave coarse blocks or the old picture behind; the caller copies the whole picture
    // afterwards.
    if (TransitionSkipRequested()) return;
    // Sizes halve from s0 down to 2, for example 1024, 512 and so on.
    DrawMosaic(s0 >> (k - 1), centre);
    PresentArea();
    TransitionWaitUntil(At(start, int64_t{k} * step, 1));
  }
}

void CTransitionEffects::MosaicOut(int32_t duration, bool centre) {
  int32_t s0, n;
  MosaicSteps(m_trWidth, m_trHeight, s0, n);
  int32_t step = duration / n;
  uint32_t start = TransitionNow();
  if (!TransitionSkipRequested()) {
    for (int32_t k = 1; k <= n; ++k) {
      // Waits before drawing, unlike MosaicIn, so the untouched picture stays for one step.
      TransitionWaitUntil(At(start, int64_t{k} * step, 1));
      int32_t s = 1 << k;
      DrawMosaic(s, centre);
      PresentArea();
      if (s >= m_trWidth && s >= m_trHeight) break;
      if (TransitionSkipRequested()) break;
    }
  }
  // Runs after a skip too, since Run reports the area as black either way.
  if (m_trWidth > 0 && m_trHeight > 0)
    m_dest->FillRectRgb({m_trDestPoint.x, m_trDestPoint.y, m_trDestPoint.x + m_trWidth,
                         m_trDestPoint.y + m_trHeight},
                        0, 0, 0);
}

// --- effects 13-16 ---

void CTransitionEffects::Blinds(int32_t duration, int32_t period, int32_t slice, bool horizontal) {
  const int64_t a = period;
  // A slice wider than the period falls back to a single line.
  int64_t b = a < slice ? 1 : slice;
  // Each step uncovers the next slice of all periods at once. Period 10 and slice 4 give 3 steps,
  // of 4, 4 and 2 lines.
  const int64_t steps = CeilDiv(a, b);
  const int64_t length = horizontal ? m_trHeight : m_trWidth;
  const int64_t t = duration / steps;
  uint32_t start = TransitionNow();
  for (int64_t k = 0; k < steps; ++k) {
    // Past the area's length no later step can draw; only the time that is left remains.
    if (k * b >= length) {
      TransitionWaitUntil(At(start, steps * t, 1));
      break;
    }
    // Cuts the last slice at the period's end, so it does not run into the next period.
    int64_t len = (k + 1) * b <= a ? b : a - k * b;
    // Copies the slices of all periods before presenting any, so the surface is complete for this
    // step first.
    for (int64_t from = k * b; from < length; from += a) CopyLines(!horizontal, from, from + len);
    for (int64_t from = k * b; from < length; from += a) PresentLines(!horizontal, from, from + len);
    TransitionWaitUntil(At(start, (k + 1) * t, 1));
  }
  CopyRect(0, 0, m_trWidth, m_trHeight);
}

void CTransitionEffects::Slats(int32_t duration, int32_t period, int32_t slice, bool horizontal) {
  const int64_t a = period;
  const int64_t b = slice > a ? 1 : slice;
  const int64_t length = horizontal ? m_trHeight : m_trWidth;
  // A length of 0 would make periods 0 and the division for t invalid.
  if (length > 0) {
    // Each pass draws one slat from the front and one from the back, so half the slats per period,
    // rounded up, are enough passes.
    const int64_t n = CeilDiv(a, b), periods = CeilDiv(length, a), passes = CeilDiv(n, 2);
    const int64_t t = duration / (periods * passes);
    uint32_t start = TransitionNow();
    for (int64_t r = 0; r < passes; ++r) {
      int64_t q = r * b;
      // Once the front slats are past the area, passes whose back slats are still past it too
      // draw nothing: jump over them and keep only their time (a huge period made billions).
      if (q >= length) {
        // The back slat starts at a - b - r * b and is outside while that is at least length. For
        // period 1000, slice 10 and length 100, pass 10 gives 89; next is limited to the 50
        // passes, so one wait ends the loop.
        const int64_t lastBlank = (a - b - length) / b;
        if (lastBlank >= r) {
          const int64_t next = std::min(lastBlank + 1, passes);
          TransitionWaitUntil(At(start, next * periods * t, 1));
          // The loop's own increment then moves r to next.
          r = next - 1;
          continue;
        }
      }
      for (int64_t j = 0; j < periods; ++j) {
        // Front slats go down the periods while back slats come up from the end. With period 10,
        // slice 2 and length 30, pass 0 draws 0-2 with 28-30, then 10-12 with 18-20.
        int64_t front = j * a + q, back = periods * a - q - b - j * a;
        CopyLines(!horizontal, front, front + b);
        CopyLines(!horizontal, back, back + b);
        PresentLines(!horizontal, front, front + b);
        PresentLines(!horizontal, back, back + b);
        TransitionWaitUntil(At(start, (r * periods + j + 1) * t, 1));
      }
    }
  }
  CopyRect(0, 0, m_trWidth, m_trHeight);
}

// --- effect 17 ---

void CTransitionEffects::Crossfade(const CDibSurface& source, CDibSurface& target,
                                   SurfacePoint origin, SurfaceRect rect, SurfacePoint dest,
                                   int32_t duration, bool compose, bool noSkip) {
  // Needed for direct callers; when Run calls, it sets the same values again.
  Setup(source, target, origin, rect, dest);
  const int32_t w = m_trWidth, h = m_trHeight;
  // Nothing to fade over an empty area; the work surface could not even be made.
  if (w <= 0 || h <= 0) return;
  auto work = std::make_unique<CDibSurface>();
  if (!work->Create32Bit(w, h)) {
    m_screen->ShowWarning(SjisText("ワークの作成に失敗しました。\nメモリ不足の可能性があります。"));
    return;
  }
  const size_t pixels = static_cast<size_t>(w) * h;
  // The nothrow form returns null on failure, which the check below turns into a warning; the
  // smart pointers free whatever was allocated.
  std::unique_ptr<uint8_t[]> newBuf(new (std::nothrow) uint8_t[pixels * 4]);
  std::unique_ptr<uint8_t[]> oldBuf(new (std::nothrow) uint8_t[pixels * 4]);
  if (!newBuf || !oldBuf) {
    m_screen->ShowWarning(SjisText("メモリ不足の為、フェードインの実行ができません。"));
    return;
  }
  const SurfaceRect composeRect = m_trSourceRect;
  // Builds one picture in work, adds the message window if asked, and packs the rows into buf
  // without gaps, w * 4 bytes each.
  auto capture = [&](uint8_t* buf, bool fromSource) {
    if (fromSource) {
      // Reading through SourcePixel turns palette pixels into 32-bit ones.
      for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) FillRow32(work->GetRow(y) + x * 4, SourcePixel(x, y), 1);
    } else {
      work->Blit({0, 0}, target, {m_trDestPoint.x, m_trDestPoint.y, m_trDestPoint.x + w, m_trDestPoint.y + h});
    }
    if (compose) m_screen->ComposeMessageWindow(*work, {0, 0}, composeRect);
    for (int32_t y = 0; y < h; ++y) std::memcpy(buf + static_cast<size_t>(y) * w * 4, work->GetRow(y), static_cast<size_t>(w) * 4);
  };
  capture(newBuf.get(), true);
  // Must come second: work then holds the old picture, which is the right content for the overlay
  // and for the pixels the first frame leaves alone.
  capture(oldBuf.get(), false);
  const SurfaceRect windowRect = RectFromSize(m_window.x, m_window.y, w, h);
  // The screen is given a plain pointer to work, so the overlay must be removed before work is
  // destroyed at the end of this method.
  m_screen->SetOverlay(work.get(), windowRect);
  // Level 0 is just the old picture, so starting with last at 0 makes the loop wait for level 1;
  // at 1000 ms that comes after 4 ms.
  uint32_t last = 0, frame = 0;
  uint32_t start = TransitionNow();
  for (;;) {
    uint32_t level;
    for (;;) {
      uint32_t t = TimeSince(TransitionNow(), start);
      // Testing for the end first also keeps a duration of 0 out of the division.
      level = t >= static_cast<uint32_t>(duration) ? 255 : static_cast<uint32_t>(int64_t{255} * t / duration);
      // A skip (or a close request, which even a crossfade that cannot be skipped obeys) does
      // not wait for the next level.
      if (level != last || TransitionCloseRequested() || (!noSkip && TransitionSkipRequested())) break;
      TransitionIdle();
    }
    for (int32_t y = 0; y < h; ++y) {
      size_t off = static_cast<size_t>(y) * w * 4;
      // The first frame takes the pixels with x + y odd, the next the others, and so on.
      CrossfadeRow(work->GetRow(y), oldBuf.get() + off, newBuf.get() + off, static_cast<size_t>(w),
                   level, static_cast<uint32_t>(y + 1 + frame) & 1);
    }
    m_screen->BltToWindow(*work, {0, 0, w, h}, m_window);
    last = level;
    ++frame;
    // This frame renewed only half the pixels; the full copy below settles the rest.
    if (level == 255) break;
    if (TransitionCloseRequested() || (!noSkip && TransitionSkipRequested())) break;
  }
  m_screen->SetOverlay(nullptr, {});
  // Lowered before the final repaint; when called from Run, the flag is simply cleared once more
  // there.
  m_screen->SetInTransition(0);
  // The frames went only into work, so this is where target receives the new picture, also after a
  // skip.
  CopyRect(0, 0, w, h);
  if (!m_screen->IsClosing()) RepaintArea();
}
