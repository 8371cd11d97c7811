// The timed transition effects 0-27: a rectangle of a source surface brought into the shown
// surface frame by frame (cells, wipes, bands, mosaics, blinds, slats, crossfade) or the
// full-screen transition objects (split slides, stripe wipe). Each runs to its end in the call.
#pragma once

#include <cstdint>

#include "graphics/DibSurface.h"
#include "graphics/SurfaceTypes.h"
#include "graphics/TransitionScreen.h"

// What the caller still has to do after an effect.
enum class TransitionResult : uint8_t {
  kNothing,      // nothing drawn, nothing to log (effects 18-21 and unknown numbers)
  kLogCopy,      // log an opaque copy of the rectangle as passed in
  kLogBlack,     // the area was left black: log a black fill of the clipped area
  kInstantCopy,  // crossfade without time: the caller copies (and logs) at once
  kLogWhole,     // a full-screen effect: log a copy of the whole source at (0, 0)
};

class CTransitionEffects {
 public:
  explicit CTransitionEffects(CTransitionScreen* screen) : m_screen(screen) {}

  // Runs effect `effect` with the already scaled duration: source rectangle {x, y, x + w, y + h}
  // into shown at (dx, dy); origin is the display's view origin. p9-p12 as the effects take
  // them (0 or less counts as 1 for p9 and p10).
  TransitionResult Run(const CDibSurface& source, CDibSurface& shown, SurfacePoint origin,
                       int32_t x, int32_t y, int32_t w, int32_t h, int32_t dx, int32_t dy,
                       int32_t duration, int32_t p9, int32_t p10, int32_t p11, int32_t p12,
                       int32_t effect);

  // The effect 17 frames from source into target, as the screen crossfade uses them too.
  // compose: the message window is drawn over both pictures; noSkip: clicks do not end it.
  void Crossfade(const CDibSurface& source, CDibSurface& target, SurfacePoint origin,
                 SurfaceRect rect, SurfacePoint dest, int32_t duration, bool compose, bool noSkip);

  // The clipped work fields of the last effect (area coordinates go from these).
  SurfaceRect m_trSourceRect;
  SurfacePoint m_trDestPoint;
  int32_t m_trWidth = 0;
  int32_t m_trHeight = 0;
  uint8_t m_trSourceBytesPerPixel = 4;

 private:
  bool Setup(const CDibSurface& source, CDibSurface& dest, SurfacePoint origin, SurfaceRect rect,
             SurfacePoint point);
  void DissolveCells(int32_t duration);
  void WipeColumns(int32_t duration, bool fromLeft);
  void WipeRows(int32_t duration, bool fromTop);
  void Wipe(int32_t duration, bool columns, bool fromStart);
  void BandDissolveColumns(int32_t duration, bool fromLeft) { BandDissolve(duration, true, fromLeft); }
  void BandDissolveRows(int32_t duration, bool fromTop) { BandDissolve(duration, false, fromTop); }
  void BandDissolve(int32_t duration, bool columns, bool fromStart);
  void MosaicIn(int32_t duration, bool centre);
  void MosaicOut(int32_t duration, bool centre);
  void DrawMosaic(int32_t size, bool centre);
  void Blinds(int32_t duration, int32_t period, int32_t slice, bool horizontal);
  void Slats(int32_t duration, int32_t period, int32_t slice, bool horizontal);
  void RunSplitSlide(int32_t duration, int32_t kind);
  void RunStripeWipe(int32_t duration, int32_t p9, int32_t p10, int32_t p11, int32_t p12);

  // Area helpers: x and y in area coordinates, rectangles clipped to the area.
  uint32_t SourcePixel(int32_t x, int32_t y) const;
  void CopyPixel(int32_t x, int32_t y);
  void CopyRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
  void CopyLines(bool columns, int64_t from, int64_t to);
  void PresentRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
  void PresentLines(bool columns, int64_t from, int64_t to);
  void PresentArea() { PresentRect(0, 0, m_trWidth, m_trHeight); }
  void RepaintArea();

  CTransitionScreen* m_screen;
  const CDibSurface* m_source = nullptr;
  CDibSurface* m_dest = nullptr;
  SurfacePoint m_window;  // window point of the destination corner
};
