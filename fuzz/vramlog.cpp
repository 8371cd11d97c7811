// Restoring a slot log from a saved game's block: every record is checked before it is replayed.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "graphics/Display.h"
#include "graphics/VramLog.h"

namespace {

// Pictures exist for every name, small, so the picture path is replayed too. Repaints are not
// drawn: painting the window is the display target's business, and a full repaint per set-up
// would cost more than the whole replay.
class CFuzzHost : public CDisplayHost {
 public:
  void RepaintNow(const SurfaceRect&) override {}
  uint8_t* GetCanvasPixels() override { return m_canvas.get(); }
  int32_t GetCanvasPitch() override { return kScreenWidth * 4; }
  void PresentCanvas(const SurfaceRect&) override {}
  std::unique_ptr<CDibSurface> LoadSurface(const char*, bool) override {
    auto s = std::make_unique<CDibSurface>();
    if (!s->Create32Bit(24, 16) || !s->AllocAlpha(24, 16, false)) return nullptr;
    for (int32_t i = 0; i < 24 * 16; ++i) s->GetAlpha()[i] = static_cast<uint8_t>(i * 37);
    return s;
  }
  std::unique_ptr<uint8_t[]> m_canvas{new uint8_t[kScreenWidth * kScreenHeight * 4]()};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Large slots are valid but only cost memory and time; keep the slots an input sets up small
  // in total, so the fuzzer explores the records rather than the allocator.
  int64_t pixels = 0;
  for (size_t at = kVramLogHeaderSize; at + kVramLogRecordSize <= size; at += kVramLogRecordSize) {
    VramLogRecord r = CVramLog::DecodeRecord(data + at);
    if (r.type == kVramLogCreated && r.dest.right > 0 && r.dest.bottom > 0)
      pixels += int64_t{r.dest.right} * r.dest.bottom;
    if (pixels > 512 * 512) return 0;
  }
  // One display for the whole run: a new one clears three 800x600 surfaces, which cost far more
  // than a replay. Each input starts from the same slots (0 and 1 of 800x600, no others); pixels an earlier input left in slots 0 and 1 change no path the replay takes.
  static CFuzzHost host;
  static CDisplay display(&host);
  static const bool ready = display.Init() != 0;
  if (!ready) return 0;
  for (int32_t slot = 0; slot < kVramSlotCount; ++slot) {
    const CDibSurface* s = display.GetVram(slot);
    if (slot < 2 && (!s || s->GetWidth() != kScreenWidth || s->GetHeight() != kScreenHeight))
      display.SetupVram(slot, kScreenWidth, kScreenHeight);
    else if (slot >= 2 && s)
      display.SetupVram(slot, 0, 0);
  }
  display.ShowVram(1, 0, 0);
  int32_t shown = size > 0 ? data[0] % 4 : 0;
  display.m_shownSlot = shown;
  display.RestoreVramLog(data, size);
  uint32_t out = 0;
  display.SerializeVramLog(out);
  return 0;
}
