// Whole transitions of 1000 ms over the full screen on the real window and the real clock,
// each frame shown on the screen as the display does during an effect. The counter
// "overrun_ms" is how far past its time an effect ended (goal: within a frame). The effects
// that show hundreds of small rectangles (band dissolves, blinds) are the ones that lag when
// every rectangle costs a whole picture on the screen. Needs a display (DISPLAY, or
// SDL_VIDEODRIVER); without one every case is skipped.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "graphics/TransitionEffects.h"
#include "platform/SdlBackend.h"

namespace {

constexpr int32_t kW = 800, kH = 600, kDurationMs = 1000;

// The shown surface straight onto the window canvas, as the display presents while an
// effect runs.
class WindowScreen : public CTransitionScreen {
 public:
  WindowScreen(CSdlBackend* backend, const CDibSurface* shown)
      : m_backend(backend), m_shown(shown), m_canvas(size_t{kW} * kH * 4) {}
  void PresentShown(const SurfaceRect& r, SurfacePoint p) override { Show(*m_shown, r, p); }
  void BltToWindow(const CDibSurface& s, const SurfaceRect& r, SurfacePoint p) override { Show(s, r, p); }
  void RepaintNow(const SurfaceRect& r) override { Show(*m_shown, r, {r.left, r.top}); }

 private:
  void Show(const CDibSurface& s, const SurfaceRect& r, SurfacePoint p) {
    for (int32_t y = r.top; y < r.bottom; ++y)
      std::memcpy(&m_canvas[static_cast<size_t>(p.y + y - r.top) * kW * 4 + static_cast<size_t>(p.x) * 4],
                  s.GetRow(y) + r.left * 4, static_cast<size_t>(r.Width()) * 4);
    m_backend->PresentCanvas(m_canvas.data(), kW * 4,
                             {p.x, p.y, p.x + r.Width(), p.y + r.Height()});
  }
  CSdlBackend* m_backend;
  const CDibSurface* m_shown;
  std::vector<uint8_t> m_canvas;
};

CSdlBackend* Window() {
  static std::unique_ptr<CSdlBackend> backend;
  static bool tried = false;
  if (!tried) {
    tried = true;
    auto b = std::make_unique<CSdlBackend>();
    NativeWindowParams params;
    params.captionSjis = "bench";
    if (b->Init() && b->CreateNativeWindow(params)) {
      backend = std::move(b);
      SetPlatform(backend.get());
    }
  }
  return backend.get();
}

// Effect number, p9, p10 (blinds: period and slice width).
void BM_EffectOnWindow(benchmark::State& state) {
  CSdlBackend* backend = Window();
  if (!backend) {
    state.SkipWithError("no window");
    return;
  }
  CDibSurface source, shown;
  source.Create32Bit(kW, kH);
  shown.Create32Bit(kW, kH);
  source.Fill(200, 40, 40, 0);
  double overrun = 0;
  for (auto _ : state) {
    shown.Fill(20, 20, 120, 0);
    WindowScreen screen(backend, &shown);
    CTransitionEffects fx(&screen);
    auto t0 = std::chrono::steady_clock::now();
    fx.Run(source, shown, {0, 0}, 0, 0, kW, kH, 0, 0, kDurationMs, static_cast<int32_t>(state.range(1)),
           static_cast<int32_t>(state.range(2)), 0, 0, static_cast<int32_t>(state.range(0)));
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    overrun = std::max(overrun, ms - kDurationMs);
  }
  state.counters["overrun_ms"] = overrun;
}
BENCHMARK(BM_EffectOnWindow)
    ->Args({0, 0, 0})     // 64 full-area frames
    ->Args({5, 0, 0})     // 816 bands of 16 columns
    ->Args({7, 0, 0})     // 616 bands of 16 rows
    ->Args({13, 2, 1})    // 300 one-row slices per step
    ->Args({17, 0, 0})    // crossfade
    ->Args({23, 0, 0})    // closing split slide, two pieces per frame
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
