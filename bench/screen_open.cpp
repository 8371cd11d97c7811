// Opening a system screen as a click does: the game picture captured, the screen's pictures and
// mask decoded, its button states composed and its first frame drawn and flushed. A click on
// the menu must show the screen within three frames (about 50 ms).
#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "graphics/ImageDecoder.h"
#include "bench/ScreenBenchWindow.h"
#include "screens/SystemScreenManager.h"
#include "tools/lib/EngineScreenPictures.h"
#include "ui/ScreenServices.h"

namespace {

constexpr int32_t kW = 800, kH = 600;

// Pictures decoded from the plain picture set, as the image archive decodes them.
class CBenchDisplay : public CScreenDisplay {
 public:
  std::unique_ptr<CDibSurface> CaptureScreen() override {
    auto s = std::make_unique<CDibSurface>();
    s->Create32Bit(kW, kH);
    s->Fill(20, 40, 60, 0);
    return s;
  }
  CDibSurface* GetFrameSurface() override { return nullptr; }
  CDibSurface* GetVram(int32_t slot) override { return slot == 0 ? &m_vram : nullptr; }
  std::unique_ptr<CDibSurface> LoadPicture(const char* name) override {
    auto it = m_files.find(name);
    return it == m_files.end() ? nullptr : CImageDecoder().DecodePxq(it->second.data(), it->second.size());
  }
  std::unique_ptr<CDibSurface> LoadPxm(const char* name) override {
    auto it = m_files.find(name);
    return it == m_files.end() ? nullptr : CImageDecoder().LoadTaggedImage(it->second.data(), it->second.size());
  }
  bool CrossfadeToScreen(const CDibSurface& source, CDibSurface& target, const SurfaceRect& rect,
                         SurfacePoint dest, int32_t, bool) override {
    target.Blit(dest, source, rect);
    return true;
  }
  bool DrawText(CDibSurface&, SurfacePoint, const char*, const ScreenTextStyle&, SurfaceRect&) override {
    return false;
  }
  bool DrawLogPage(int32_t, SurfacePoint, CDibSurface&, const LogPageStyle&, SurfaceRect&) override {
    return false;
  }

  std::map<std::string, std::vector<uint8_t>> m_files = screen_pictures::BuildEngineScreenPictures();
  CDibSurface m_vram;
};


// Opens the screen of the place and runs its first frame, then closes it again untimed.
void OpenFirstFrame(benchmark::State& state, int32_t place) {
  CBenchDisplay display;
  display.m_vram.Create32Bit(kW, kH);
  CBenchWindow window;
  window.m_effectSpeed = 100;  // openings copied at once: the time is the screen's own work
  CSystemScreenManager manager(ScreenServices::Make(&display, &window, nullptr, nullptr), nullptr, nullptr);
  window.m_manager = &manager;
  manager.Create();
  manager.SetScreenType(CSystemScreenManager::kTitle, 0);  // the short opening, copied at speed 100
  uint32_t now = 0;
  for (auto _ : state) {
    bool opened = place == CSystemScreenManager::kConfirm ? manager.OpenConfirm("", nullptr, nullptr)
                  : place == CSystemScreenManager::kTitle ? manager.OpenTitle(0)
                                                          : manager.OpenMenu();
    manager.Tick(now += 17);
    benchmark::DoNotOptimize(opened);
    benchmark::DoNotOptimize(window.m_canvas.data());
    state.PauseTiming();
    manager.ResetScreen(place);
    manager.Tick(now += 17);
    state.ResumeTiming();
  }
}

void BM_OpenConfirmScreen(benchmark::State& state) { OpenFirstFrame(state, CSystemScreenManager::kConfirm); }
void BM_OpenMenuScreen(benchmark::State& state) { OpenFirstFrame(state, CSystemScreenManager::kMenu); }
void BM_OpenTitleScreen(benchmark::State& state) { OpenFirstFrame(state, CSystemScreenManager::kTitle); }
BENCHMARK(BM_OpenConfirmScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenMenuScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenTitleScreen)->Unit(benchmark::kMillisecond);

// The bytes of one frame copied, beside them.
void BM_MemcpyFrame(benchmark::State& state) {
  std::vector<uint8_t> a(size_t{kW} * kH * 4, 1), b(a.size(), 2);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), a.size());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MemcpyFrame)->Unit(benchmark::kMillisecond);

}  // namespace
