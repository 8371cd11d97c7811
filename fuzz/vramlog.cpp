// Restoring a slot log from a saved game's block: every record is checked before it is replayed.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "graphics/Display.h"
#include "graphics/VramLog.h"

namespace {

// Pictures exist for every name, small, so the picture path is replayed too.
class CFuzzHost : public CNoDisplayWindow, public CNoDisplayGame {
 public:
  void RepaintNow(const SurfaceRect& rect) override { m_display->Paint(&rect); }
  uint8_t* GetCanvasPixels() override { return m_canvas.get(); }
  int32_t GetCanvasPitch() override { return kScreenWidth * 4; }
  void PresentCanvas(const SurfaceRect&) override {}
  std::unique_ptr<CDibSurface> LoadSurface(const char*, bool) override {
    auto s = std::make_unique<CDibSurface>();
    if (!s->Create32Bit(24, 16) || !s->AllocAlpha(24, 16, false)) return nullptr;
    for (int32_t i = 0; i < 24 * 16; ++i) s->GetAlpha()[i] = static_cast<uint8_t>(i * 37);
    return s;
  }
  CDisplay* m_display = nullptr;
  std::unique_ptr<uint8_t[]> m_canvas{new uint8_t[kScreenWidth * kScreenHeight * 4]()};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Large slots are valid but only cost memory; keep the runs small so the fuzzer explores the
  // records rather than the allocator.
  for (size_t at = kVramLogHeaderSize; at + kVramLogRecordSize <= size; at += kVramLogRecordSize) {
    VramLogRecord r = CVramLog::DecodeRecord(data + at);
    if (r.type == kVramLogCreated &&
        (int64_t{r.dest.right} - r.dest.left) * (int64_t{r.dest.bottom} - r.dest.top) > 512 * 512)
      return 0;
  }
  CFuzzHost host;
  CDisplay display(&host, &host);
  host.m_display = &display;
  if (!display.Init()) return 0;
  display.ShowVram(1, 0, 0);
  int32_t shown = size > 0 ? data[0] % 4 : 0;
  display.m_shownSlot = shown;
  display.RestoreVramLog(data, size);
  uint32_t out = 0;
  display.SerializeVramLog(out);
  return 0;
}
