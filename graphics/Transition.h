// The full-screen transition objects of effects 22-27: split slides that open or close the
// picture from the middle, and a staggered stripe wipe. A driver steps one until it is done.
#pragma once

#include <cstdint>
#include <memory>

#include "graphics/DibSurface.h"
#include "graphics/TransitionScreen.h"

struct SplitSlideParams {
  CTransitionScreen* display = nullptr;
  uint32_t duration = 0;
  const CDibSurface* source = nullptr;  // the new picture
  CDibSurface* dest = nullptr;          // the shown surface
  const CDibSurface* size = nullptr;    // whose size the slide covers (the shown surface)
};

struct StripeWipeParams {
  CTransitionScreen* display = nullptr;
  const CDibSurface* source = nullptr;
  CDibSurface* dest = nullptr;
  uint32_t duration = 0;
  uint32_t stripeWidth = 1;
  uint32_t stagger = 0;
  int32_t kind = 0;
};

class CTransition {
 public:
  CTransition() = default;
  virtual ~CTransition() = default;
  CTransition(const CTransition&) = delete;
  CTransition& operator=(const CTransition&) = delete;

  // Takes the parameter record; false when the transition cannot start.
  virtual bool Init(const void* params) = 0;
  virtual void Release() {}
  // Advances by ms since the last drawn frame; true when a frame should be drawn.
  virtual bool Step(uint32_t ms) = 0;
  // Writes the frame into the shown surface and presents it.
  virtual void Draw() = 0;

  uint8_t m_done = 0;
};

// Closing slides: the halves of the new picture slide in from both edges (vertical: top and
// bottom) and meet in the middle.
class CSplitClose : public CTransition {
 public:
  explicit CSplitClose(bool vertical) : m_vertical(vertical) {}
  bool Init(const void* params) override;
  bool Step(uint32_t ms) override;
  void Draw() override;

 private:
  bool m_vertical;
  SplitSlideParams m_p;
  uint32_t m_elapsed = 0;
  SurfacePoint m_srcA, m_srcB, m_destA, m_destB;
  int32_t m_pieceW = 0, m_pieceH = 0;
  int32_t m_pieceBW = 0, m_pieceBH = 0;
  uint8_t m_redraw = 0;
};

// Opening slides: the old picture parts in the middle and its halves slide out over the edges
// while the new picture shows between them.
class CSplitOpen : public CTransition {
 public:
  explicit CSplitOpen(bool vertical) : m_vertical(vertical) {}
  ~CSplitOpen() override { Release(); }
  bool Init(const void* params) override;
  void Release() override { m_old.reset(); }
  bool Step(uint32_t ms) override;
  void Draw() override;

 private:
  bool m_vertical;
  SplitSlideParams m_p;
  uint32_t m_elapsed = 0;
  std::unique_ptr<CDibSurface> m_old;
  SurfaceRect m_piece1, m_piece2, m_piece3;  // source rectangles (1, 2 of the old copy)
  SurfacePoint m_dest1, m_dest2, m_dest3;
  uint8_t m_redraw = 0;
};

class CSplitOpenH : public CSplitOpen {
 public:
  CSplitOpenH() : CSplitOpen(false) {}
};
class CSplitCloseH : public CSplitClose {
 public:
  CSplitCloseH() : CSplitClose(false) {}
};
class CSplitOpenV : public CSplitOpen {
 public:
  CSplitOpenV() : CSplitOpen(true) {}
};
class CSplitCloseV : public CSplitClose {
 public:
  CSplitCloseV() : CSplitClose(true) {}
};

// Stripes of rows (kinds 0, 1) or columns (other kinds), each wiped from its low edge to its
// high edge, started one after another from the far stripe.
class CStripeWipe : public CTransition {
 public:
  bool Init(const void* params) override;
  bool Step(uint32_t ms) override;
  void Draw() override;

  // Stripe geometry after Init (read by tests).
  uint32_t m_stripeWidth = 1;
  uint32_t m_wipeTime = 1;    // Tw
  uint32_t m_staggerStep = 0; // Dd
  uint32_t m_stripeCount = 0; // n
  uint32_t m_elapsed = 0;
  uint32_t m_previous = 0;

 private:
  StripeWipeParams m_p;
  int32_t m_length = 600;
  bool m_columns = false;
  bool m_forward = true;
};

// Runs the object to its end: Init (on failure the whole source is copied at once), then steps
// on the clock, drawing whenever a step asks for it.
void DriveTransition(CTransition& transition, const void* params, const CDibSurface& source,
                     CDibSurface& dest);
