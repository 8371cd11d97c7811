// Composing and presenting one 800x600 frame: the shown slot into the back buffer, a translucent
// 800x150 message-window overlay over it, then onto the window canvas; against a memcpy of a
// frame's bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "graphics/Display.h"

namespace {

// Drives a CDisplay without a real window and times its full repaint, then the two surface blends
// and a memcpy for scale. One host object serves the display as window, game and message window:
// it lends a memory canvas, draws the overlay when asked to compose, and discards the finished
// canvas. The host is declared before the display and so outlives it. Its back pointer has to be
// set before a repaint can be requested through it.
class CBenchHost : public CNoDisplayWindow, public CNoDisplayGame, public CNoMessageWindow {
 public:
  CBenchHost() : m_canvas(static_cast<size_t>(kScreenWidth) * kScreenHeight * 4) {
    m_overlay.Create32Bit(800, 150);
    m_overlay.AllocAlpha(800, 150, false);
    m_overlay.Fill(40, 40, 90, 160);
  }
  void RepaintNow(const SurfaceRect& rect) override { m_display->Paint(&rect); }
  uint8_t* GetCanvasPixels() override { return m_canvas.data(); }
  // Must agree with the size of m_canvas: rows of kScreenWidth * 4 bytes with no padding between
  // them.
  int32_t GetCanvasPitch() override { return kScreenWidth * 4; }
  // Left empty so that the measured time ends at the canvas and holds no window system cost.
  void PresentCanvas(const SurfaceRect&) override {}
  std::unique_ptr<CDibSurface> LoadSurface(const char*, bool) override { return nullptr; }
  void Compose(CDibSurface& target, SurfacePoint destPoint, const SurfaceRect& srcRect) override {
    // The overlay covers rows 450 to 599. An area starting at row 0 with height 450 ends just
    // above it and is skipped; with height 451 it reaches row 450, and the whole overlay is drawn.
    if (destPoint.y + srcRect.Height() <= 450) return;
    SurfacePoint at{0, 450};
    target.BlitAlpha(at, m_overlay, {0, 0, 800, 150}, nullptr);
  }
  CDisplay* m_display = nullptr;
  std::vector<uint8_t> m_canvas;
  CDibSurface m_overlay;
};

void BM_PresentFrame(benchmark::State& state) {
  CBenchHost host;
  CDisplay display(&host, &host);
  display.SetMessageWindow(&host);
  // RepaintNow dereferences this pointer without a check, so it is set before Init and the slot
  // calls.
  host.m_display = &display;
  display.Init();
  display.SetupVram(2, 800, 600);
  CDibSurface& s = *display.GetVram(2);
  for (int32_t y = 0; y < 600; ++y)
    for (int32_t x = 0; x < 800 * 4; ++x) s.GetRow(y)[x] = static_cast<uint8_t>(x ^ y);
  display.ShowVram(2, 0, 0);
  for (auto _ : state) {
    display.Paint(nullptr);
    benchmark::DoNotOptimize(host.m_canvas.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * int64_t{800} * 600 * 4);
}
BENCHMARK(BM_PresentFrame);

// The two blends a replayed log and the effects draw with, over a whole frame.
void BM_BlendFrame(benchmark::State& state) {
  CDibSurface src, dst;
  src.Create32Bit(800, 600);
  src.AllocAlpha(800, 600, false);
  dst.Create32Bit(800, 600);
  // The cast wraps at 256, so alpha runs through 0 to 255 repeatedly, fully transparent pixels
  // included. Row 1 starts at index 800 and therefore at alpha 32.
  for (int32_t i = 0; i < 800 * 600; ++i) src.GetAlpha()[i] = static_cast<uint8_t>(i);
  // Argument 0 picks the constant mix, 1 the alpha plane at opacity 200.
  bool alphaPlane = state.range(0) != 0;
  for (auto _ : state) {
    if (alphaPlane)
      CDisplay::AlphaBlendSurfaces(&src, 0, 0, 800, 600, &dst, 0, 0, 200, nullptr, nullptr);
    else
      CDisplay::BlendSurfaces(&src, 0, 0, 800, 600, &dst, 0, 0, 128, nullptr, nullptr);
    benchmark::DoNotOptimize(dst.GetBits());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * int64_t{800} * 600 * 4);
}
BENCHMARK(BM_BlendFrame)->Arg(0)->Arg(1);

void BM_MemcpyFrame(benchmark::State& state) {
  // b takes its size from a, which works because a is initialised first.
  std::vector<uint8_t> a(static_cast<size_t>(800) * 600 * 4, 1), b(a.size());
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), a.size());
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(a.size()));
}
BENCHMARK(BM_MemcpyFrame);

}  // namespace
