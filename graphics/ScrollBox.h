// The scroll box: part of a large slot shown through a rectangle of the screen, its view moved
// by time (modes 0-2), dragged by the player (modes 3, 4) or held still (mode 5), until it
// reaches its end point or the player ends it.
#pragma once

#include <cstdint>

#include "graphics/DibSurface.h"
#include "graphics/SurfaceTypes.h"

class CScrollBoxHost {
 public:
  virtual ~CScrollBoxHost() = default;
  virtual CDibSurface* GetSlotSurface(int32_t slot) = 0;
  // Makes the view part of the picture: view of the slot into the shown surface at the box
  // corner plus the view origin.
  virtual void CommitView(const CDibSurface& slot, const SurfaceRect& view, SurfacePoint boxCorner) = 0;
  virtual void RepaintNow(const SurfaceRect& windowRect) = 0;
  virtual void EndInstruction() = 0;
  virtual uint32_t GetGameTime() = 0;
  virtual SurfacePoint GetCursorPos() = 0;  // window coordinates
  virtual bool IsSkipRequested() = 0;
  virtual void SetDisplayState(uint8_t state) = 0;  // 2 while the timed scroll runs, else 0
};

class CScrollBox {
 public:
  explicit CScrollBox(CScrollBoxHost* host) : m_host(host) {}

  // True when the box was started (the instruction waits); false when there is nothing to
  // scroll or the slot is empty.
  bool StartScrollBox(int32_t mode, int32_t slot, const SurfaceRect& limit, const SurfaceRect& box,
                      SurfacePoint start, SurfacePoint end, int32_t duration);
  void ScrollBoxUpdate(uint32_t now);
  void ScrollBoxMove(int32_t dx, int32_t dy, bool commit);
  void ScrollBoxClick();
  void ScrollBoxDrag(uint32_t mouseFlags, SurfacePoint point);
  void ScrollBoxHitTest(SurfacePoint point);

  uint8_t m_boxClicked = 0;
  uint8_t m_boxMouseInside = 0;
  uint8_t m_boxSlot = 0;
  uint8_t m_boxMode = 0;
  SurfaceRect m_boxLimit;
  SurfaceRect m_boxRect;
  SurfaceRect m_boxView;
  SurfacePoint m_boxStart, m_boxEnd;
  SurfacePoint m_boxCursor;
  int32_t m_boxDelta[2] = {};
  int32_t m_boxSize[2] = {};
  int32_t m_boxDuration = 1;
  uint32_t m_boxLastTime = 0;
  int32_t m_boxElapsed = 0;
  int32_t m_boxApplied[2] = {};
  uint8_t m_boxActive = 0;

 private:
  void EndBox();
  void Restart(int32_t duration);
  bool Inside(SurfacePoint p) const {
    return p.x >= m_boxRect.left && p.x < m_boxRect.right && p.y >= m_boxRect.top && p.y < m_boxRect.bottom;
  }

  CScrollBoxHost* m_host;
};
