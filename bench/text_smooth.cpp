// DrawSmoothText of one full message-window line (with shadow) on a text layer, real font.
#include <benchmark/benchmark.h>

#include "graphics/DibSurface.h"
#include "platform/ShiftJis.h"

namespace {

void BM_DrawSmoothTextLine(benchmark::State& state) {
  CDibSurface layer;
  layer.Create32Bit(720, 150);
  layer.AllocAlpha(720, 150, true);
  FontRequest req;
  req.face = SjisText("ＭＳ ゴシック");
  req.height = 24;
  req.weight = 900;
  req.charset = 128;
  CFont font(req);
  const char* line = SjisText("「今日はいい天気ですね。散歩にでも行きませんか、先輩？」と彼女は言った。");
  for (auto _ : state) {
    int32_t advance = layer.DrawSmoothText(10, 40, 0xFFFFFF, 0x202020, &font, 24, line, 1);
    benchmark::DoNotOptimize(advance);
  }
}
BENCHMARK(BM_DrawSmoothTextLine)->Unit(benchmark::kMicrosecond);

}  // namespace
