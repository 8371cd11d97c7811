/*
 * Moves a box-sized view across a larger slot and shows it at a fixed place on the screen.
 * StartScrollBox fixes the limits and the path, after which timed updates, clicks and drags all
 * change the one m_boxView. While the box is active the moves only repaint; the view is written
 * into the picture at the start and at the end. EndBox closes the box and ends the waiting
 * instruction. Dragging needs an earlier ScrollBoxHitTest that found the pointer inside.
 */
#include "graphics/ScrollBox.h"

#include <algorithm>
#include <cstdlib>

#include "platform/PlatformTypes.h"

namespace {
constexpr SurfaceRect kWindow{0, 0, 800, 600};
}

bool CScrollBox::StartScrollBox(int32_t mode, int32_t slot, const SurfaceRect& limit,
                                const SurfaceRect& box, SurfacePoint start, SurfacePoint end,
                                int32_t duration) {
  m_boxClicked = 0;
  m_boxMouseInside = 0;
  m_boxApplied[0] = m_boxApplied[1] = 0;
  // Only the low seven bits are kept, so slot 130 becomes 2. An unknown mode falls back to 0.
  m_boxSlot = static_cast<uint8_t>(slot & 0x7F);
  m_boxMode = (mode >= 0 && mode <= 5) ? static_cast<uint8_t>(mode) : 0;
  m_boxDuration = duration == 0 ? 1 : duration;
  if (m_host->IsSkipRequested()) m_boxDuration = 1;
  // A negative duration would run the scroll backwards past its start.
  if (m_boxDuration < 1) m_boxDuration = 1;
  CDibSurface* surface = m_host->GetSlotSurface(m_boxSlot);
  if (!surface) return false;
  // Every edge is held inside the surface, so that script values far outside it cannot
  // overflow the sizes and corners worked out from them.
  const int32_t w = surface->GetWidth(), h = surface->GetHeight();
  m_boxLimit = {std::clamp(limit.left, 0, w), std::clamp(limit.top, 0, h),
                std::clamp(limit.right, 0, w), std::clamp(limit.bottom, 0, h)};
  m_boxRect = {std::clamp(box.left, 0, 800), std::clamp(box.top, 0, 600),
               std::clamp(box.right, 0, 800), std::clamp(box.bottom, 0, 600)};
  m_boxSize[0] = m_boxRect.Width();
  m_boxSize[1] = m_boxRect.Height();
  // Nothing can scroll when the limit fits into the box on both axes; room on one axis is enough
  // to go on.
  if (m_boxLimit.Width() <= m_boxSize[0] && m_boxLimit.Height() <= m_boxSize[1]) return false;
  // Points are the view's top-left corner, so the far bound is the limit less the box size: a
  // limit of 0 to 1600 with an 800 wide box allows x from 0 to 800.
  auto limitPoint = [&](SurfacePoint p) {
    // The lower bound wins where the limit is narrower than the box on one axis.
    p.x = std::max(std::min(p.x, m_boxLimit.right - m_boxSize[0]), m_boxLimit.left);
    p.y = std::max(std::min(p.y, m_boxLimit.bottom - m_boxSize[1]), m_boxLimit.top);
    return p;
  };
  m_boxStart = limitPoint(start);
  m_boxEnd = limitPoint(end);
  m_boxView = {m_boxStart.x, m_boxStart.y, m_boxStart.x + m_boxSize[0], m_boxStart.y + m_boxSize[1]};
  m_boxDelta[0] = m_boxEnd.x - m_boxStart.x;
  m_boxDelta[1] = m_boxEnd.y - m_boxStart.y;
  if (m_boxMode <= 2) m_host->SetDisplayState(2);
  m_boxCursor = m_host->GetCursorPos();
  // A move by nothing with commit set writes the first view into the picture before it is
  // repainted.
  ScrollBoxMove(0, 0, true);
  m_host->RepaintNow(m_boxRect);
  m_boxActive = 1;
  m_boxElapsed = 0;
  // Taken after the first repaint, so that the time spent on it does not count as scrolling.
  m_boxLastTime = m_host->GetGameTime();
  return true;
}

// Without commit the view is moved and the window repainted. With commit the view goes into the
// picture and no repaint is made, which is why both callers that commit repaint the box
// themselves.
void CScrollBox::ScrollBoxMove(int32_t dx, int32_t dy, bool commit) {
  m_boxView = {m_boxView.left + dx, m_boxView.top + dy, m_boxView.right + dx, m_boxView.bottom + dy};
  if (!commit) {
    m_host->RepaintNow(kWindow);
    return;
  }
  if (CDibSurface* surface = m_host->GetSlotSurface(m_boxSlot))
    m_host->CommitView(*surface, m_boxView, {m_boxRect.left, m_boxRect.top});
}

void CScrollBox::EndBox() {
  // The view is committed before the box is made inactive, so the repaint finds it in the picture
  // itself. EndInstruction comes last, when the box is already closed.
  ScrollBoxMove(0, 0, true);
  m_boxActive = 0;
  m_host->RepaintNow(m_boxRect);
  m_host->SetDisplayState(0);
  m_host->EndInstruction();
}

void CScrollBox::ScrollBoxUpdate(uint32_t now) {
  if (!m_boxActive) return;
  // The unsigned difference stays right when the clock wraps. A gap above 200 ms counts as 200, so
  // the scroll slows after a pause instead of jumping.
  uint32_t dt = std::min<uint32_t>(now - m_boxLastTime, 200);
  m_boxLastTime = now;
  m_boxElapsed = static_cast<int32_t>(std::min<int64_t>(int64_t{m_boxElapsed} + dt, m_boxDuration));
  // The offset is worked out from the whole elapsed time, and only the part not yet applied is
  // moved, so rounding does not add up. For 100 pixels in 300 ms, 50 ms gives 16 and 100 ms gives
  // 33, a second move of 17. Elapsed time is capped at the duration, so the last offset is the
  // exact distance.
  int32_t ox = static_cast<int32_t>(int64_t{m_boxDelta[0]} * m_boxElapsed / m_boxDuration);
  int32_t oy = static_cast<int32_t>(int64_t{m_boxDelta[1]} * m_boxElapsed / m_boxDuration);
  if (ox != m_boxApplied[0] || oy != m_boxApplied[1]) {
    ScrollBoxMove(ox - m_boxApplied[0], oy - m_boxApplied[1], false);
    m_boxApplied[0] = ox;
    m_boxApplied[1] = oy;
  }
  // Compared by position, so a path whose start and end coincide is finished at the first update.
  bool atEnd = m_boxView.left == m_boxEnd.x && m_boxView.top == m_boxEnd.y;
  if (atEnd || m_host->IsSkipRequested()) EndBox();
}

void CScrollBox::Restart(int32_t duration) {
  // The present view becomes the new start, so the applied offsets have to return to 0 with it;
  // old values would make the next update jump back.
  m_boxStart = {m_boxView.left, m_boxView.top};
  m_boxApplied[0] = m_boxApplied[1] = 0;
  m_boxElapsed = 0;
  m_boxDelta[0] = m_boxEnd.x - m_boxStart.x;
  m_boxDelta[1] = m_boxEnd.y - m_boxStart.y;
  // A restart late in the scroll can leave no time; a duration of 0 would divide by zero.
  m_boxDuration = std::max(duration, 1);
  m_host->SetDisplayState(2);
  m_boxLastTime = m_host->GetGameTime();
}

void CScrollBox::ScrollBoxClick() {
  // A box accepts one click. In mode 0 it has no effect.
  if (!m_boxActive || m_boxClicked) return;
  m_boxClicked = 1;
  switch (m_boxMode) {
    // The remaining way is covered in a third of the remaining time: 1200 of 3000 ms gone leaves
    // 600 ms.
    case 1: Restart((m_boxDuration - m_boxElapsed) / 3); break;
    case 2: case 4: EndBox(); break;
    case 3: {
      // Keeps roughly the original pace over what is left after dragging. With 2000 ms for 300
      // pixels the pace is 6 ms a pixel, so 150 remaining pixels take 900 ms. Distances are the
      // sum of both axes, and 1 stands in for 0 to keep the division valid.
      int32_t d1 = std::abs(m_boxDelta[0]) + std::abs(m_boxDelta[1]);
      int32_t d2 = std::abs(m_boxEnd.x - m_boxView.left) + std::abs(m_boxEnd.y - m_boxView.top);
      if (d1 == 0) d1 = 1;
      if (d2 == 0) d2 = 1;
      Restart(static_cast<int32_t>(std::clamp<int64_t>(int64_t{m_boxDuration / d1} * d2, 1, INT32_MAX)));
      break;
    }
    case 5:
      // Nothing else ends a still box; without this the script would wait for ever.
      EndBox();
      break;
    default: break;
  }
}

void CScrollBox::ScrollBoxDrag(uint32_t mouseFlags, SurfacePoint point) {
  // After a click the drag is refused, so it cannot disturb the scroll that Restart set up.
  if (!m_boxActive || (m_boxMode != 3 && m_boxMode != 4) || m_boxClicked) return;
  // An exact comparison: the left button together with another flag does not drag.
  if (mouseFlags == kMkLButton) {
    if (Inside(point) && m_boxMouseInside) {
      // The picture follows the pointer, so the view moves the other way: 10 pixels to the right
      // moves it 10 to the left.
      int32_t dx = m_boxCursor.x - point.x, dy = m_boxCursor.y - point.y;
      // The view stays inside the limit; on an axis where it cannot move it does not.
      auto keep = [](int32_t d, int32_t lo, int32_t hi) { return lo > hi ? 0 : std::clamp(d, lo, hi); };
      dx = keep(dx, m_boxLimit.left - m_boxView.left, m_boxLimit.right - m_boxView.right);
      dy = keep(dy, m_boxLimit.top - m_boxView.top, m_boxLimit.bottom - m_boxView.bottom);
      ScrollBoxMove(dx, dy, false);
    } else {
      // Leaving the box ends the drag; coming back does not resume it until a new hit test
      // succeeds.
      m_boxMouseInside = 0;
    }
  }
  // Stored even when nothing was dragged, so that the next drag is measured from the latest
  // position and does not start with a jump.
  m_boxCursor = point;
}

void CScrollBox::ScrollBoxHitTest(SurfacePoint point) { m_boxMouseInside = Inside(point) ? 1 : 0; }
