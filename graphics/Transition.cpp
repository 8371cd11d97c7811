/*
 * Runs picture transitions from a source surface to a destination as a loop of timed steps.
 * DriveTransition calls Init once, then passes the milliseconds since the last accepted step to
 * Step, which works out the geometry, and calls Draw to copy and present it. Step sets m_done when
 * the time is up, and the Draw that follows puts down the complete source picture. The slides
 * recompute their pieces from the total elapsed time, while the stripe wipe copies just the lines
 * reached since the previous step.
 */
#include "graphics/Transition.h"

#include <algorithm>

#include "graphics/TransitionClock.h"
#include "graphics/TransitionEffects.h"

namespace {

SurfaceRect Cols(int32_t from, int32_t to, int32_t height) { return {from, 0, to, height}; }
SurfaceRect Rows(int32_t from, int32_t to, int32_t width) { return {0, from, width, to}; }

}  // namespace

// --- closing slides ---

bool CSplitClose::Init(const void* params) {
  // The pointer carries no type, so the caller must pass the parameter struct that belongs to this
  // transition.
  m_p = *static_cast<const SplitSlideParams*>(params);
  m_elapsed = 0;
  if (m_p.display) m_p.display->SetInTransition(0);
  return m_p.source && m_p.dest && m_p.size;
}

bool CSplitClose::Step(uint32_t ms) {
  if (ms == 0) return false;
  // A skip jumps to the full duration, so this same step takes the final branch. Otherwise the sum
  // sticks at UINT32_MAX, since a wrapped one would start the slide over.
  if (TransitionSkipRequested()) m_elapsed = m_p.duration;
  else m_elapsed = m_elapsed + ms < m_elapsed ? UINT32_MAX : m_elapsed + ms;
  const int32_t w = m_p.size->GetWidth(), h = m_p.size->GetHeight();
  const int32_t full = m_vertical ? h : w;
  const int32_t half = full / 2;
  if (m_elapsed < m_p.duration) {
    // The two middle strips of the source enter at the outer edges and grow. With full = 800 and
    // 250 of 1000 ms gone, p = 100: source columns 300-400 go to 0 and 400-500 go to 700. A zero
    // duration never reaches this division.
    int32_t p = static_cast<int32_t>(int64_t{half} * m_elapsed / m_p.duration);
    m_srcA = m_vertical ? SurfacePoint{0, half - p} : SurfacePoint{half - p, 0};
    m_srcB = m_vertical ? SurfacePoint{0, half} : SurfacePoint{half, 0};
    m_destA = {0, 0};
    m_destB = m_vertical ? SurfacePoint{0, full - p} : SurfacePoint{full - p, 0};
    m_pieceW = m_vertical ? w : p;
    m_pieceH = m_vertical ? p : h;
    m_pieceBW = m_pieceW;
    m_pieceBH = m_pieceH;
  } else {
    m_srcA = {0, 0};
    m_destA = {0, 0};
    m_pieceW = m_p.source->GetWidth();
    m_pieceH = m_p.source->GetHeight();
    // Piece A now holds the whole source, so piece B is made empty and Draw skips it.
    m_pieceBW = m_pieceBH = 0;
    m_done = 1;
  }
  m_redraw = 1;
  return true;
}

void CSplitClose::Draw() {
  if (!m_redraw) return;
  // Cleared so that a second Draw without a new Step copies nothing.
  m_redraw = 0;
  const SurfaceRect a{m_srcA.x, m_srcA.y, m_srcA.x + m_pieceW, m_srcA.y + m_pieceH};
  const SurfaceRect b{m_srcB.x, m_srcB.y, m_srcB.x + m_pieceBW, m_srcB.y + m_pieceBH};
  for (auto [src, dest] : {std::pair{a, m_destA}, std::pair{b, m_destB}}) {
    if (src.IsEmpty()) continue;
    SurfacePoint d = dest;
    SurfaceRect s = src, touched;
    m_p.dest->Blit(d, *m_p.source, s, &touched);
    if (m_p.display && !touched.IsEmpty()) m_p.display->PresentShown(touched, {touched.left, touched.top});
  }
}

// --- opening slides ---

bool CSplitOpen::Init(const void* params) {
  m_p = *static_cast<const SplitSlideParams*>(params);
  m_elapsed = 0;
  if (m_p.display) m_p.display->SetInTransition(0);
  if (!m_p.source || !m_p.dest || !m_p.size) return false;
  auto old = std::make_unique<CDibSurface>();
  const int32_t w = m_p.size->GetWidth(), h = m_p.size->GetHeight();
  if (!old->Create32Bit(w, h)) return false;
  // The old picture must be saved before the first Draw, because each frame overwrites dest while
  // still needing the old halves.
  old->Blit({0, 0}, *m_p.dest, {0, 0, w, h});
  m_old = std::move(old);
  return true;
}

bool CSplitOpen::Step(uint32_t ms) {
  if (ms == 0) return false;
  if (TransitionSkipRequested()) m_elapsed = m_p.duration;
  else m_elapsed = m_elapsed + ms < m_elapsed ? UINT32_MAX : m_elapsed + ms;
  const int32_t w = m_p.size->GetWidth(), h = m_p.size->GetHeight();
  const int32_t full = m_vertical ? h : w;
  const int32_t half = full / 2;
  if (m_elapsed < m_p.duration) {
    // q is the width of old picture still visible on each side. With full = 800 and 250 of 1000 ms
    // gone, q = 300: old columns 100-400 go to 0, old columns 400-700 go to 500, and source
    // columns 300-500 appear in the gap at their own place.
    int32_t q = half - static_cast<int32_t>(int64_t{half} * m_elapsed / m_p.duration);
    if (m_vertical) {
      m_piece1 = Rows(half - q, half, w);
      m_piece2 = Rows(half, half + q, w);
      m_piece3 = Rows(q, full - q, w);
      m_dest1 = {0, 0};
      m_dest2 = {0, full - q};
      m_dest3 = {0, q};
    } else {
      m_piece1 = Cols(half - q, half, h);
      m_piece2 = Cols(half, half + q, h);
      m_piece3 = Cols(q, full - q, h);
      m_dest1 = {0, 0};
      m_dest2 = {full - q, 0};
      m_dest3 = {q, 0};
    }
  } else {
    m_piece1 = m_piece2 = {};
    m_piece3 = {0, 0, m_p.source->GetWidth(), m_p.source->GetHeight()};
    m_dest3 = {0, 0};
    m_done = 1;
  }
  m_redraw = 1;
  return true;
}

void CSplitOpen::Draw() {
  if (!m_redraw) return;
  m_redraw = 0;
  if (!m_piece1.IsEmpty()) m_p.dest->Blit(m_dest1, *m_old, m_piece1);
  if (!m_piece2.IsEmpty()) m_p.dest->Blit(m_dest2, *m_old, m_piece2);
  if (!m_piece3.IsEmpty()) m_p.dest->Blit(m_dest3, *m_p.source, m_piece3);
  if (m_p.display)
    m_p.display->PresentShown({0, 0, m_p.size->GetWidth(), m_p.size->GetHeight()}, {0, 0});
}

// --- stripe wipe ---

bool CStripeWipe::Init(const void* params) {
  m_p = *static_cast<const StripeWipeParams*>(params);
  if (m_p.display) m_p.display->SetInTransition(0);
  // Kinds 0 and 1 wipe rows and other kinds wipe columns; kinds 0 and 2 run forward, the rest
  // backward.
  m_columns = !(m_p.kind == 0 || m_p.kind == 1);
  m_forward = m_p.kind == 0 || m_p.kind == 2;
  m_length = m_columns ? 800 : 600;
  m_stripeWidth = std::max<uint32_t>(m_p.stripeWidth, 1);
  // The division drops a partial stripe and gives 0 when one stripe is wider than the whole
  // length, which the m_staggerStep line below checks for.
  m_stripeCount = static_cast<uint32_t>(m_length) / m_stripeWidth;
  // A stagger of the whole duration or more would leave no time to wipe (and divide by 0).
  uint32_t stagger = std::min(m_p.stagger, m_p.duration);
  m_wipeTime = std::max<uint32_t>(m_p.duration - stagger, 1);
  m_staggerStep = m_stripeCount ? stagger / m_stripeCount : 0;
  m_elapsed = m_previous = 0;
  return m_p.source && m_p.dest;
}

bool CStripeWipe::Step(uint32_t ms) {
  if (ms == 0) return false;
  if (TransitionSkipRequested()) m_elapsed = m_p.duration;
  // Must be stored before the time advances: Draw copies the lines between m_previous and
  // m_elapsed.
  m_previous = m_elapsed;
  m_elapsed = m_elapsed + ms < m_elapsed ? UINT32_MAX : m_elapsed + ms;
  if (m_elapsed >= m_p.duration) m_done = 1;
  return true;
}

void CStripeWipe::Draw() {
  // Limits one frame to 200 ms of progress. The cut value is written back, so the next Step
  // continues from it and no band of lines is left out; a slow machine therefore takes longer than
  // the duration.
  if (m_elapsed - m_previous > 200) m_elapsed = m_previous + 200;
  CDibSurface& dest = *m_p.dest;
  const int32_t w = dest.GetWidth(), h = dest.GetHeight();
  const int64_t sw = m_stripeWidth;
  for (int32_t index = 0; index < m_length; ++index) {
    // Lines beyond a smaller picture do not exist; Blit clips to both surfaces.
    if (index >= (m_columns ? w : h)) continue;
    int64_t y = m_forward ? index : m_length - 1 - index;
    int64_t k = y / sw;
    // Stripes with a higher k start earlier. For 600 rows, stripe width 40 and stagger 300 there
    // are 15 stripes and a step of 20 ms, so stripe 0 waits 300 ms and stripe 14 waits 20 ms.
    int64_t delay = (int64_t{m_stripeCount} - k) * m_staggerStep;
    int64_t a = std::max<int64_t>(int64_t{m_elapsed} - delay, 0);
    int64_t b = std::max<int64_t>(int64_t{m_previous} - delay, 0);
    int64_t pa = k * sw + a * sw / m_wipeTime, pb = k * sw + b * sw / m_wipeTime;
    if (pa == pb || y < pb || y > pa) continue;
    SurfaceRect line = m_columns ? SurfaceRect{index, 0, index + 1, h} : SurfaceRect{0, index, w, index + 1};
    dest.Blit({line.left, line.top}, *m_p.source, line);
  }
  // The full copy fills in lines the wipe has not reached, as after a skip or a capped frame.
  if (m_done) dest.Blit({0, 0}, *m_p.source, {0, 0, m_p.source->GetWidth(), m_p.source->GetHeight()});
  if (m_p.display) m_p.display->PresentShown({0, 0, w, h}, {0, 0});
}

// --- driver ---

void DriveTransition(CTransition& transition, const void* params, const CDibSurface& source,
                     CDibSurface& dest) {
  // A transition that cannot start still leaves the source picture in dest.
  if (!transition.Init(params)) {
    dest.Blit({0, 0}, source, {0, 0, source.GetWidth(), source.GetHeight()});
    return;
  }
  uint32_t t0 = TransitionNow();
  while (!transition.m_done) {
    uint32_t t = TransitionNow();
    if (transition.Step(TimeSince(t, t0))) {
      transition.Draw();
      // t was read before drawing, so the time spent in Draw counts towards the next step.
      t0 = t;
    } else {
      // Step refuses a zero interval, so the loop idles until the clock moves.
      TransitionIdle();
    }
  }
}

void CTransitionEffects::RunSplitSlide(int32_t duration, int32_t kind) {
  std::unique_ptr<CTransition> t;
  switch (kind) {
    case 0: t = std::make_unique<CSplitOpenH>(); break;
    case 1: t = std::make_unique<CSplitCloseH>(); break;
    case 2: t = std::make_unique<CSplitOpenV>(); break;
    case 3: t = std::make_unique<CSplitCloseV>(); break;
    // An unknown kind returns before anything is drawn, leaving the destination as it was.
    default: return;
  }
  // The destination is passed twice because it also supplies the size the slide is computed from.
  SplitSlideParams p{m_screen, static_cast<uint32_t>(duration), m_source, m_dest, m_dest};
  DriveTransition(*t, &p, *m_source, *m_dest);
}

void CTransitionEffects::RunStripeWipe(int32_t duration, int32_t p9, int32_t p10, int32_t p11,
                                       int32_t p12) {
  (void)p9;
  CStripeWipe t;
  // p10 and p12 are clamped before the casts, since a negative value would turn into a huge
  // unsigned one.
  StripeWipeParams p{m_screen, m_source, m_dest, static_cast<uint32_t>(duration),
                     static_cast<uint32_t>(std::max(p10, 1)), static_cast<uint32_t>(std::max(p12, 0)), p11};
  DriveTransition(t, &p, *m_source, *m_dest);
}
