// One frame of an open system screen: its background and buttons composed into layer 0 (the
// captured game picture) and the dirty area flushed to the window canvas, beside a memcpy of
// the frame's bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "bench/ScreenBenchWindow.h"
#include "screens/SystemScreenManager.h"
#include "ui/ScreenServices.h"
#include "ui/SystemScreen.h"

namespace {

constexpr int32_t kW = 800, kH = 600;
constexpr int64_t kFrameBytes = int64_t{kW} * kH * 4;

// A patterned picture; with an alpha plane of the given value unless alpha is 0.
std::unique_ptr<CDibSurface> Picture(int32_t w, int32_t h, uint8_t alpha) {
  auto s = std::make_unique<CDibSurface>();
  s->Create32Bit(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w * 4; ++x) s->GetRow(y)[x] = static_cast<uint8_t>(x * 3 + y);
  if (alpha) {
    s->AllocAlpha(w, h, false);
    std::memset(s->GetAlpha(), alpha, static_cast<size_t>(w) * h);
  }
  return s;
}

class CBenchDisplay : public CScreenDisplay {
 public:
  // As the display captures: 32-bit without an alpha plane.
  std::unique_ptr<CDibSurface> CaptureScreen() override { return Picture(kW, kH, 0); }
  CDibSurface* GetFrameSurface() override { return nullptr; }
  CDibSurface* GetVram(int32_t) override { return nullptr; }
  std::unique_ptr<CDibSurface> LoadPicture(const char*) override { return nullptr; }
  std::unique_ptr<CDibSurface> LoadPxm(const char*) override { return nullptr; }
  bool CrossfadeToScreen(const CDibSurface&, CDibSurface&, const SurfaceRect&, SurfacePoint, int32_t,
                         bool) override {
    return false;
  }
  bool DrawText(CDibSurface&, SurfacePoint, const char*, const ScreenTextStyle&, SurfaceRect&) override {
    return false;
  }
  bool DrawLogPage(int32_t, SurfacePoint, CDibSurface&, const LogPageStyle&, SurfaceRect&) override {
    return false;
  }
};


// A full-window background and a row of ten translucent buttons redrawn every frame.
class CBenchScreen : public CSystemScreen {
 public:
  using CSystemScreen::CSystemScreen;
  bool Start() override {
    if (!CSystemScreen::Start() || !AttachSharedLayer(0, kLayerCapturedScreen)) return false;
    AttachExternalLayer(1, m_background.get());
    AttachExternalLayer(2, m_buttons.get());
    return true;
  }
  void OnOpening() override {
    CSystemScreen::OnOpening();
    m_phase = kPhaseRunning;
  }
  void OnRunning() override {
    Blit(0, 1, 0, 0, kW, kH, 0, 0, 0);
    for (int32_t b = 0; b < 10; ++b) Blit(1, 2, b * 80, 0, 80, 40, 0, b * 80, 520);
    FlushDirtyRect();
  }
  std::unique_ptr<CDibSurface> m_background = Picture(kW, kH, 255);
  std::unique_ptr<CDibSurface> m_buttons = Picture(kW, 40, 160);
};

void BM_OpenScreenFrame(benchmark::State& state) {
  CBenchDisplay display;
  CBenchWindow window;
  CSystemScreenManager manager(
      ScreenServices::Make(&display, &window, nullptr, nullptr), nullptr, nullptr,
      [](int32_t place, const ScreenServices& s) -> std::unique_ptr<CSystemScreen> {
        return place == CSystemScreenManager::kMenu ? std::make_unique<CBenchScreen>(s) : nullptr;
      });
  window.m_manager = &manager;
  manager.Create();
  manager.OpenMenu();
  uint32_t now = 0;
  manager.Tick(now);  // opening
  for (auto _ : state) {
    manager.Tick(now += 17);
    benchmark::DoNotOptimize(window.m_canvas.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kFrameBytes);
}
BENCHMARK(BM_OpenScreenFrame);

void BM_MemcpyFrame(benchmark::State& state) {
  std::vector<uint8_t> a(kFrameBytes, 1), b(kFrameBytes, 2);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), kFrameBytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kFrameBytes);
}
BENCHMARK(BM_MemcpyFrame);

}  // namespace
