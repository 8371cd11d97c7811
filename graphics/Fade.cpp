/*
 * Fades the view to or from a flat colour, timed by the clock rather than by frame count. A
 * private copy of the picture is the source of every frame, the work surface receives the mix and
 * is shown as an overlay, and the shown surface changes only at the end. Skipping or a zero
 * duration goes straight to that end state.
 */
#include "graphics/Fade.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "graphics/EffectKernels.h"
#include "graphics/TransitionClock.h"
#include "platform/ShiftJis.h"

namespace {

constexpr int32_t kW = 800, kH = 600;

void WarnWithCode(CTransitionScreen& screen, const char* utf8, int code) {
  std::string text = SjisText(utf8);
  text += "(Code = " + std::to_string(code) + ")";
  screen.ShowWarning(text.c_str());
}

}  // namespace

bool RunColorFade(CTransitionScreen& screen, const ColorFadeRequest& q) {
  if (!q.shown) return false;
  const bool fadeIn = q.picture != nullptr;
  auto work = std::make_unique<CDibSurface>();
  // Cleared first so that the reported code is not left over from an earlier call.
  errno = 0;
  if (!work->Create32Bit(kW, kH)) {
    WarnWithCode(screen, "ワークの作成に失敗しました。\nメモリ不足の可能性があります。", errno);
    return false;
  }
  const size_t rowBytes = kW * 4;
  std::unique_ptr<uint8_t[]> picture(new (std::nothrow) uint8_t[rowBytes * kH]);
  if (!picture) {
    WarnWithCode(screen, "メモリ不足の為、フェードインの実行ができません。", ENOMEM);
    return false;
  }
  work->Fill(0, 0, 0, 0);
  // The view origin is a script value: the far edges saturate rather than overflow.
  const SurfaceRect visible = RectFromSize(q.origin.x, q.origin.y, kW, kH);
  if (fadeIn) work->Blit({0, 0}, *q.picture, {0, 0, kW, kH});
  else work->Blit({0, 0}, *q.shown, visible);
  // The frames overwrite work, so the picture is saved; mixing from the copy also keeps rounding
  // errors from adding up.
  for (int32_t y = 0; y < kH; ++y) std::memcpy(picture.get() + y * rowBytes, work->GetRow(y), rowBytes);
  if (fadeIn) work->Fill(q.r, q.g, q.b, (q.r | q.g | q.b) ? 255 : 0);
  const SurfaceRect full{0, 0, kW, kH};
  if (q.watchClosing && screen.IsClosing()) return true;
  screen.SetOverlay(work.get(), full);

  if (q.duration > 0) {
    uint32_t last = 0, frame = 0;
    const uint32_t start = TransitionNow();
    for (;;) {
      uint32_t level;
      for (;;) {
        uint32_t t = TimeSince(TransitionNow(), start);
        // The 64-bit product cannot overflow. At 500 ms of 1,000 the level is 127.
        level = static_cast<uint32_t>(std::min<int64_t>(255, int64_t{t} * 255 / q.duration));
        // Waits for a new level, so equal frames are not redrawn; level 0 is never drawn, as last
        // starts at 0.
        if (level != last || (q.watchClosing && screen.IsClosing()) || TransitionSkipRequested()) break;
        TransitionIdle();
      }
      // The window is going away, or the player (or a close request) skips: the frames stop
      // and the fade goes to its end state.
      if ((q.watchClosing && screen.IsClosing()) || TransitionSkipRequested()) break;
      const uint32_t used = fadeIn ? level : 255 - level;
      // Parity flips with each row and frame, giving a checkerboard that refreshes half the pixels
      // per frame.
      for (int32_t y = 0; y < kH; ++y)
        FadeColorRow(work->GetRow(y), picture.get() + y * rowBytes, kW, used, q.r, q.g, q.b,
                     static_cast<uint32_t>(y + 1 + frame) & 1);
      screen.BltToWindow(*work, full, {0, 0});
      last = level;
      ++frame;
      if (level == 255) break;
      if (TransitionSkipRequested()) break;
    }
  }

  // The overlay points at work, which dies with this function, so it must be removed before
  // returning.
  screen.SetOverlay(nullptr, {});
  if (fadeIn) {
    // B, G, R of the picture; the fourth byte keeps the fill's.
    for (int32_t y = 0; y < kH; ++y) {
      uint8_t* d = work->GetRow(y);
      const uint8_t* s = picture.get() + y * rowBytes;
      for (int32_t x = 0; x < kW; ++x) std::memcpy(d + x * 4, s + x * 4, 3);
    }
    q.shown->Blit({q.origin.x, q.origin.y}, *work, full);
  } else {
    q.shown->FillRectRgb(visible, q.r, q.g, q.b);
  }
  if (!q.watchClosing || !screen.IsClosing()) screen.RepaintNow(full);
  return true;
}
