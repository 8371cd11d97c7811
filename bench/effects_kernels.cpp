// One 800x600 frame of each effect kernel (crossfade, colour fade, the three rule modes, the
// constant blend) against a memcpy of the bytes that frame reads and writes; the goal is at
// least half the memcpy rate. Also a whole 1000 ms crossfade on the real clock.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "graphics/EffectKernels.h"
#include "graphics/RuleTransition.h"
#include "graphics/TransitionEffects.h"

namespace {

constexpr int32_t kW = 800, kH = 600;
constexpr size_t kPixels = size_t{kW} * kH;

struct Frame {
  Frame() : a(kPixels * 4), b(kPixels * 4), out(kPixels * 4), mask(kPixels) {
    for (size_t i = 0; i < a.size(); ++i) {
      a[i] = static_cast<uint8_t>(i * 7);
      b[i] = static_cast<uint8_t>(i * 13 + 5);
    }
    for (size_t i = 0; i < mask.size(); ++i) mask[i] = static_cast<uint8_t>(i * 31 / 7);
  }
  std::vector<uint8_t> a, b, out, mask;
};

// memcpy of `bytes` bytes, the reference rate for a kernel touching that many.
void CopyBytes(benchmark::State& state, size_t bytes) {
  std::vector<uint8_t> src(bytes, 1), dst(bytes);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), bytes);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

// Crossfade and colour fade read their pictures and read and write the work surface.
constexpr size_t kCrossfadeBytes = kPixels * 4 * 4;  // old, new, work in and out
constexpr size_t kFadeBytes = kPixels * 4 * 3;       // picture, work in and out
constexpr size_t kRuleBytes = kPixels * (4 * 3 + 1); // new, old, mask, frame out
constexpr size_t kBlendBytes = kPixels * 4 * 3;      // source, destination in and out

void BM_Crossfade(benchmark::State& state) {
  Frame f;
  uint32_t level = 0;
  for (auto _ : state) {
    level = (level + 1) & 255;
    for (int32_t y = 0; y < kH; ++y) {
      size_t o = size_t(y) * kW * 4;
      CrossfadeRow(f.out.data() + o, f.a.data() + o, f.b.data() + o, kW, level, uint32_t(y) & 1);
    }
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kCrossfadeBytes));
}
BENCHMARK(BM_Crossfade);
void BM_CrossfadeMemcpy(benchmark::State& state) { CopyBytes(state, kCrossfadeBytes); }
BENCHMARK(BM_CrossfadeMemcpy);

void BM_ColourFade(benchmark::State& state) {
  Frame f;
  uint32_t level = 0;
  for (auto _ : state) {
    level = (level + 1) & 255;
    for (int32_t y = 0; y < kH; ++y) {
      size_t o = size_t(y) * kW * 4;
      FadeColorRow(f.out.data() + o, f.a.data() + o, kW, level, 255, 0, 0, uint32_t(y) & 1);
    }
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFadeBytes));
}
BENCHMARK(BM_ColourFade);
void BM_ColourFadeMemcpy(benchmark::State& state) { CopyBytes(state, kFadeBytes); }
BENCHMARK(BM_ColourFadeMemcpy);

void BM_RuleMode(benchmark::State& state) {
  Frame f;
  CDibSurface frame, n, o;
  frame.Create32Bit(kW, kH);
  n.Create32Bit(kW, kH);
  o.Create32Bit(kW, kH);
  std::memcpy(n.GetBits(), f.a.data(), f.a.size());
  std::memcpy(o.GetBits(), f.b.data(), f.b.size());
  const int32_t mode = static_cast<int32_t>(state.range(0));
  int32_t t = 0;
  for (auto _ : state) {
    t = (t + 7) % 1000;
    int32_t value = mode == 0 ? RuleSoftThreshold(t, 1000) : mode == 1 ? RuleHardThreshold(t, 1000) : t;
    RuleFrame(frame, n, o, f.mask.data(), mode, value, 0, 200, 3);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kRuleBytes));
}
BENCHMARK(BM_RuleMode)->Arg(0)->Arg(1)->Arg(2);
void BM_RuleModeMemcpy(benchmark::State& state) { CopyBytes(state, kRuleBytes); }
BENCHMARK(BM_RuleModeMemcpy);

void BM_BlendVram(benchmark::State& state) {
  Frame f;
  for (auto _ : state) {
    for (int32_t y = 0; y < kH; ++y) {
      size_t o = size_t(y) * kW * 4;
      BlendRowConstant(f.out.data() + o, f.a.data() + o, kW, 128);
    }
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBlendBytes));
}
BENCHMARK(BM_BlendVram);
void BM_BlendVramMemcpy(benchmark::State& state) { CopyBytes(state, kBlendBytes); }
BENCHMARK(BM_BlendVramMemcpy);

// A window that takes frames and does nothing with them: the time is the effect's own.
class NullScreen : public CTransitionScreen {
 public:
  void PresentShown(const SurfaceRect&, SurfacePoint) override {}
  void BltToWindow(const CDibSurface&, const SurfaceRect&, SurfacePoint) override {}
  void RepaintNow(const SurfaceRect&) override {}
};

// A 1000 ms crossfade of the whole screen on the real clock; the counter "overrun_ms" is how far
// past 1000 ms it ended (goal: no more than one frame).
void BM_Crossfade1000msRealClock(benchmark::State& state) {
  CDibSurface src, shown;
  src.Create32Bit(kW, kH);
  shown.Create32Bit(kW, kH);
  NullScreen screen;
  double overrun = 0;
  for (auto _ : state) {
    CTransitionEffects fx(&screen);
    auto t0 = std::chrono::steady_clock::now();
    fx.Run(src, shown, {0, 0}, 0, 0, kW, kH, 0, 0, 1000, 0, 0, 0, 0, 17);
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    overrun = std::max(overrun, ms - 1000.0);
  }
  state.counters["overrun_ms"] = overrun;
}
BENCHMARK(BM_Crossfade1000msRealClock)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
