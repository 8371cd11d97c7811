/*
 * Holds the message window fake's longer answers: composing the overlay and reporting a log page's
 * voice and character.
 */
#include "tests/support/MessageWindowFake.h"

#include <algorithm>
#include <cstring>

void CMessageWindowFake::Compose(CDibSurface& target, SurfacePoint destPoint,
                                 const SurfaceRect& srcRect) {
  ++m_composes;
  if (!m_overlay) return;
  SurfaceRect area{destPoint.x, destPoint.y, destPoint.x + srcRect.Width(),
                   destPoint.y + srcRect.Height()};
  SurfaceRect mine{m_overlayPos.x, m_overlayPos.y, m_overlayPos.x + m_overlay->GetWidth(),
                   m_overlayPos.y + m_overlay->GetHeight()};
  // Cuts the overlay to the presented area. With the area at 0 to 100 and the overlay at 80 to
  // 120, columns 80 to 100 are drawn from overlay columns 0 to 20.
  SurfaceRect r{std::max(area.left, mine.left), std::max(area.top, mine.top),
                std::min(area.right, mine.right), std::min(area.bottom, mine.bottom)};
  if (r.IsEmpty()) return;
  SurfacePoint at{r.left, r.top};
  target.BlitAlpha(at, *m_overlay,
                   {r.left - mine.left, r.top - mine.top, r.right - mine.left, r.bottom - mine.top},
                   nullptr);
}

bool CMessageWindowFake::GetLogPageCharacter(int32_t page, uint8_t& character) {
  Log("GetLogPageCharacter", page);
  character = m_pageCharacter;
  return true;
}

void CMessageWindowFake::GetLogPageVoice(int32_t page, char* out, size_t outSize) {
  Log("GetLogPageVoice", page);
  if (!out || outSize == 0) return;
  // Leaves room for the terminator: a 4-byte buffer gets at most 3 characters.
  size_t n = std::min(m_pageVoice.size(), outSize - 1);
  std::memcpy(out, m_pageVoice.data(), n);
  out[n] = 0;
}
