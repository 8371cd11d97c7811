/*
 * Replaces the shown picture by another in the order given by a grey mask. LoadRuleMask scales the
 * mask to the screen, and RunRuleTransition turns elapsed time into a threshold or a time for
 * RuleFrame, which blends one frame from two fixed copies. The loop works on its own surfaces and
 * leaves the destination alone until the end. The final copy and repaint happen even when no frame
 * could be run.
 */
#include "graphics/RuleTransition.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "graphics/EffectKernels.h"
#include "graphics/TransitionClock.h"
#include "platform/ByteOrder.h"

namespace {

constexpr int32_t kW = 800, kH = 600;


}  // namespace

bool LoadRuleMask(const uint8_t* data, size_t size, std::vector<uint8_t>& mask) {
  if (!data || size < kRuleMaskPixelOffset) return false;
  const int32_t width = ReadLeI32(data + 18), height = ReadLeI32(data + 22);
  if (width <= 0 || height <= 0) return false;
  // Files whose pixel rows do not cover width x height would be read past their end.
  const uint64_t need = uint64_t(width) * uint64_t(height);
  // The subtraction cannot wrap, because sizes below the pixel offset were refused above.
  if (need > size - kRuleMaskPixelOffset) return false;
  const uint8_t* pixels = data + kRuleMaskPixelOffset;
  mask.assign(size_t{kW} * kH, 0);
  for (int32_t y = 0; y < kH; ++y) {
    const int64_t row = int64_t{y} * height / kH;  // top-first row of the mask
    // The stored rows run bottom first, so the index is turned round. With a height of 300, screen
    // row 599 maps to mask row 299, which is stored row 0.
    const uint8_t* src = pixels + static_cast<size_t>(height - 1 - row) * static_cast<size_t>(width);
    uint8_t* dst = mask.data() + static_cast<size_t>(y) * kW;
    for (int32_t x = 0; x < kW; ++x) dst[x] = src[int64_t{x} * width / kW];
  }
  return true;
}

int32_t RuleSoftThreshold(int32_t elapsed, int32_t duration) {
  if (duration == 0) return 255;
  // Rises from -512 and is capped at 255, reached at three quarters of the time. For 1000 ms it is
  // 0 at 500 ms and 255 from 750 ms on. The product is taken in 64 bits so that long times do not
  // overflow.
  return static_cast<int32_t>(std::min<int64_t>(255, int64_t{elapsed} * 1024 / duration - 512));
}

int32_t RuleHardThreshold(int32_t elapsed, int32_t duration) {
  if (duration == 0) return 255;
  // Runs evenly from 0 to 255: 500 of 1000 ms gives 128.
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{elapsed} * 256 / duration, 0, 255));
}

void RuleFrame(CDibSurface& frame, const CDibSurface& newPic, const CDibSurface& oldPic,
               const uint8_t* mask, int32_t mode, int32_t value, uint8_t reverse,
               int32_t fadeTime, int32_t stepDelay) {
  // The weight depends only on the mask value, so it is worked out once for the 256 possible
  // values and looked up per pixel. Mode 1 picks one picture or the other for a pixel, while the
  // other modes mix the two.
  uint8_t table[256];
  if (mode == 0) BuildRuleSoftTable(table, value, reverse);
  else if (mode == 1) BuildRuleHardTable(table, value, reverse);
  else BuildRuleTimedTable(table, value, fadeTime, stepDelay, reverse);
  uint8_t weights[kW];
  for (int32_t y = 0; y < kH; ++y) {
    MapBytes(weights, mask + static_cast<size_t>(y) * kW, table, kW);
    if (mode == 1) SelectRow(frame.GetRow(y), newPic.GetRow(y), oldPic.GetRow(y), weights, kW);
    else MixRowWeighted(frame.GetRow(y), newPic.GetRow(y), oldPic.GetRow(y), weights, kW, mode == 2);
  }
}

void RunRuleTransition(CTransitionScreen& screen, const RuleTransitionRequest& q) {
  if (!q.dest || !q.source) return;
  screen.SetInTransition(1);
  const SurfaceRect full{0, 0, kW, kH};
  // A surface that cannot be created is reset to null, and the transition then goes straight to
  // the final copy.
  auto make = [](std::unique_ptr<CDibSurface>& s) {
    s = std::make_unique<CDibSurface>();
    if (!s->Create32Bit(kW, kH)) s.reset();
    return s != nullptr;
  };
  std::unique_ptr<CDibSurface> frame, newPic, oldPic;
  const bool made = make(frame) && make(newPic) && make(oldPic);
  int32_t total = 0;
  // total decides when the loop ends, while duration goes into the frame arithmetic. In mode 2
  // they differ: a 500 ms fade with 4 ms per mask step lasts 500 + 255 * 4 = 1520 ms, as the last
  // mask value starts 1020 ms late.
  int32_t duration = q.duration;
  if (q.mode == 0) total = duration;
  // In 64 bits: the magnitude of the most negative duration does not fit in 32.
  else if (q.mode == 1) total = duration = static_cast<int32_t>(std::min<int64_t>(std::abs(int64_t{duration}), INT32_MAX));
  else if (q.mode == 2) total = SaturateInt32(int64_t{duration} + int64_t{255} * q.secondDuration);
  // The staggered mode adds 255 step delays: it too ends within the longest effect time.
  total = std::min(total, kMaxEffectDurationMs);
  // The mask size has to match exactly, since RuleFrame reads 600 rows of 800 bytes without
  // checking.
  const bool run = made && q.mask && q.mask->size() == size_t{kW} * kH && q.mode >= 0 &&
                   q.mode <= 2 && total > 0;
  if (run) {
    // The message window is composed onto both working copies, so it is part of the mixed frames
    // without being written into dest.
    frame->Blit({0, 0}, *q.dest, full);
    newPic->Blit({0, 0}, *q.source, full);
    oldPic->Blit({0, 0}, *q.dest, full);
    screen.ComposeMessageWindow(*newPic, {0, 0}, full);
    screen.ComposeMessageWindow(*oldPic, {0, 0}, full);
    screen.SetOverlay(frame.get(), full);
    int32_t acc = 0;
    uint32_t last = TransitionNow();
    for (;;) {
      uint32_t now = TransitionNow();
      uint32_t dt = TimeSince(now, last);
      last = now;
      // A long pause between frames slows the rule instead of skipping ahead.
      acc += static_cast<int32_t>(std::min<uint32_t>(dt, 200));
      int32_t value = q.mode == 0 ? RuleSoftThreshold(acc, duration)
                      : q.mode == 1 ? RuleHardThreshold(acc, duration) : acc;
      RuleFrame(*frame, *newPic, *oldPic, q.mask->data(), q.mode, value, q.reverse, duration,
                q.secondDuration);
      // A skip leaves before this frame is shown; the normal end comes after it, so the frame at
      // full time reaches the window.
      if (TransitionSkipRequested()) break;
      screen.BltToWindow(*frame, full, {0, 0});
      if (acc >= total) break;
      // Idles only when the clock has not advanced since this frame began; otherwise the next
      // frame is due at once.
      if (TimeSince(TransitionNow(), last) == 0) TransitionIdle();
    }
    // The overlay points at frame, which is destroyed on return, so it has to be withdrawn first.
    screen.SetOverlay(nullptr, {});
  }
  screen.SetInTransition(0);
  // Copied from source and not from newPic, which also holds the message window.
  q.dest->Blit({0, 0}, *q.source, full);
  screen.RepaintNow(full);
}
