// Display instructions from a fuzzed scenario body run on the real display: slot set-ups and
// pictures, copies, blends, stretches, fills, text, transitions, fades, rule transitions, the
// scroll box and the quake, with the window painted through it, on the headless platform and a
// virtual clock. Input: the body (as for the display-ops target).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/MainWnd.h"
#include "app/MainWndScriptDisplay.h"
#include "files/SaveFile.h"
#include "graphics/Display.h"
#include "platform/HeadlessBackend.h"
#include "script/ScriptEngine.h"
#include "tools/lib/QsxAssembler.h"
#include "tools/lib/QsxMemoryHost.h"

namespace {

// The window the display paints on; pictures exist for every name, in a few sizes.
class CFuzzWindow : public CDisplayHost {
 public:
  void RepaintNow(const SurfaceRect& rect) override {
    if (m_display) m_display->Paint(&rect);
  }
  uint8_t* GetCanvasPixels() override { return m_canvas.data(); }
  int32_t GetCanvasPitch() override { return kScreenWidth * 4; }
  void PresentCanvas(const SurfaceRect&) override {}
  std::unique_ptr<CDibSurface> LoadSurface(const char* name, bool) override {
    uint32_t hash = 0;
    for (const char* p = name; *p; ++p) hash = hash * 31 + static_cast<uint8_t>(*p);
    static const int32_t kSides[][2] = {{24, 16}, {800, 600}, {1000, 700}, {3, 900}};
    const int32_t w = kSides[hash % 4][0], h = kSides[hash % 4][1];
    auto s = std::make_unique<CDibSurface>();
    if (!s->Create32Bit(w, h) || !s->AllocAlpha(w, h, false)) return nullptr;
    for (int32_t i = 0; i < w * h; ++i) s->GetAlpha()[i] = static_cast<uint8_t>(i * 37 + hash);
    return s;
  }
  CDisplay* m_display = nullptr;
  std::vector<uint8_t> m_canvas = std::vector<uint8_t>(size_t{kScreenWidth} * kScreenHeight * 4);
};

// The script reaches the display through the program's own adapter, over a main window that
// has no window of its own.
class CFuzzHost : public CQsxMemoryHost {
 public:
  CFuzzHost(CMainWnd& window, CDisplay& d) : m_display(window, d) {}
  CScriptDisplay& GetDisplay() override { return m_display; }
  CMainWndScriptDisplay m_display;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // One platform, window and display for the run. Every pass of an effect's wait moves the
  // clock on by 40 ms, and effects run at a tenth of their time: the longest is over in a few
  // dozen frames. All slots together hold at most 64 MiB.
  static CHeadlessBackend backend;
  static CFuzzWindow window;
  static CDisplay display(&window);
  static CMainWnd mainWnd;
  static const bool ready = [] {
    SetPlatform(&backend);
    backend.SetPassHook([] { backend.AdvanceTime(40); });
    window.m_display = &display;
    g_saveFile.m_header.effectSpeed = 90;
    display.SetVramBudget(uint64_t{64} << 20);
    return display.Init() != 0;
  }();
  if (!ready) return 0;
  // Each input starts from the same display: slots 0 and 1 of 800x600, no others, nothing shown.
  for (int32_t slot = 0; slot < kVramSlotCount; ++slot) {
    const CDibSurface* s = display.GetVram(slot);
    if (slot < 2 && (!s || s->GetWidth() != kScreenWidth || s->GetHeight() != kScreenHeight || s->HasAlpha())) {
      display.SetupVram(slot, 0, 0);
      display.SetupVram(slot, kScreenWidth, kScreenHeight);
    } else if (slot >= 2 && s) {
      display.SetupVram(slot, 0, 0);
    }
  }
  display.HideDisplay();
  display.m_state = 0;
  display.m_quakeActive = 0;
  display.m_quake.m_quakeActive = 0;
  if (display.GetScrollBox().m_boxActive) display.GetScrollBox().m_boxActive = 0;

  QsxImage image;
  image.body.assign(data, data + size);
  CFuzzHost host(mainWnd, display);
  host.m_settings[int(ScriptSetting::EffectSpeed)] = 90;
  host.AddFile("START.qsx", EncodeQsx(image));
  CScriptEngine engine(&host);
  engine.GetRandom().Seed(1);
  engine.m_loadedVramLog.assign(size % 64, 1);
  int waited = 0;
  for (int pass = 0; pass < 2000; ++pass) {
    host.m_time += 17;
    backend.AdvanceTime(17);
    display.Update(host.m_time);
    if (engine.OnIdleWait(host.m_time) && engine.Step() == 0) break;
    if (engine.GetState() == 255) break;
    // A scroll box or a quake ends its instruction itself; anything else that waits, and an
    // animation that takes too long, is ended here.
    if (engine.GetState() >= 0 && (display.m_state == 0 || ++waited > 100)) {
      waited = 0;
      display.m_state = 0;
      engine.EndInstruction();
    }
  }
  return 0;
}
