// The message window's hot paths: a full page typed at once (skip) onto the text layer with the
// real font, and one frame of the window composed over the back buffer, beside a memcpy of the
// frame's bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "graphics/DibSurface.h"
#include "platform/ShiftJis.h"
#include "text/MessageWindow.h"
#include "text/MessageWindowHost.h"
#include "tools/lib/TextStreamWriter.h"

namespace {

class BenchHost : public CMessageWindowHost {
 public:
  bool IsSkipping(bool) override { return true; }
  std::unique_ptr<CDibSurface> LoadSurface(const char*, bool) override {
    auto s = std::make_unique<CDibSurface>();
    s->Create32Bit(640, 150);
    s->AllocAlpha(640, 150, false);
    s->Fill(40, 40, 120, 200);
    return s;
  }
};

void BM_TypeFullPageInstantly(benchmark::State& state) {
  BenchHost host;
  CMessageWindow window(&host);
  window.CreateFrame("FRAME", nullptr, nullptr, nullptr, nullptr, nullptr);
  window.SetTextArea(16, 16, 624, 134);
  window.OpenText();
  CompiledText text = CompileTextUtf8(
      "「今日はいい天気ですね。散歩にでも行きませんか、先輩？」と彼女は言った。"
      "空は高く、風はやわらかい。ふたりは坂道をゆっくりと下りていった。"
      "遠くで鐘が鳴り、町の屋根が夕日に染まっていく。");
  for (auto _ : state) {
    window.m_textRect = {0, 0, 0, 0};
    window.ClearTextLayer();
    window.StartText(text.stream.data(), static_cast<int32_t>(text.stream.size()));
    while (window.m_textState != 0) window.Update();
  }
}
BENCHMARK(BM_TypeFullPageInstantly)->Unit(benchmark::kMicrosecond);

void BM_ComposeWindowOverFrame(benchmark::State& state) {
  BenchHost host;
  CMessageWindow window(&host);
  window.CreateFrame("FRAME", nullptr, nullptr, nullptr, nullptr, nullptr);
  window.GetFrame().MoveTo(80, 450);
  window.OpenText();
  CDibSurface shown, back;
  shown.Create32Bit(800, 600);
  back.Create32Bit(800, 600);
  for (auto _ : state) {
    // The frame as the display builds it: the shown slot, then the window over it.
    std::memcpy(back.GetBits(), shown.GetBits(), size_t(back.GetStride()) * 600);
    window.Compose(back, {0, 0}, {0, 0, 800, 600});
    benchmark::DoNotOptimize(back.GetBits());
  }
}
BENCHMARK(BM_ComposeWindowOverFrame)->Unit(benchmark::kMicrosecond);

void BM_MemcpyFrame(benchmark::State& state) {
  std::vector<uint8_t> a(800 * 600 * 4), b(800 * 600 * 4);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), a.size());
    benchmark::DoNotOptimize(b.data());
  }
}
BENCHMARK(BM_MemcpyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
