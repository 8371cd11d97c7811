// Display instructions from a fuzzed scenario body run on the real display: slot set-ups and
// pictures, copies, blends, stretches, fills, text, transitions, fades, rule transitions, the
// scroll box and the quake, with the window painted through it, on the headless platform and a
// virtual clock. Input: the body (as for the display-ops target).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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

// The script's display service straight onto the display, as the program binds it.
class CFuzzScriptDisplay : public CNoScriptDisplay {
 public:
  explicit CFuzzScriptDisplay(CDisplay& d) : m_d(d) {}
  bool SetupVram(int32_t slot, int32_t w, int32_t h) override { return m_d.SetupVram(slot, w, h) != 0; }
  void ShowVram(int32_t slot, int32_t x, int32_t y) override { m_d.ShowVram(slot, x, y); }
  void HideDisplay() override { m_d.HideDisplay(); }
  int32_t GetShownSlot() override { return m_d.GetShownSlot(); }
  void FillVram(int32_t slot, uint8_t r, uint8_t g, uint8_t b) override { m_d.FillVram(slot, r, g, b); }
  void FadeColor(int32_t duration, int32_t slot, uint8_t r, uint8_t g, uint8_t b) override {
    m_d.FadeColor(duration, slot, r, g, b);
  }
  bool LoadImageToVram(int32_t slot, const std::string& name) override {
    return m_d.LoadImageToVram(slot, name.c_str()) != 0;
  }
  void CopyVram(int32_t s, int32_t x, int32_t y, int32_t w, int32_t h, int32_t d, int32_t dx,
                int32_t dy) override {
    m_d.CopyVram(s, x, y, w, h, d, dx, dy);
  }
  void CopyVramTransparent(int32_t s, int32_t x, int32_t y, int32_t w, int32_t h, int32_t d,
                           int32_t dx, int32_t dy) override {
    m_d.CopyVramTransparent(s, x, y, w, h, d, dx, dy);
  }
  void BlendVram(int32_t s, int32_t x, int32_t y, int32_t w, int32_t h, int32_t d, int32_t dx,
                 int32_t dy, int32_t a) override {
    m_d.BlendVram(s, x, y, w, h, d, dx, dy, a);
  }
  void AlphaBlendVram(int32_t s, int32_t x, int32_t y, int32_t w, int32_t h, int32_t d, int32_t dx,
                      int32_t dy, int32_t o) override {
    m_d.AlphaBlendVram(s, x, y, w, h, d, dx, dy, o);
  }
  void Transition(const ScriptTransition& t) override {
    m_d.Transition(t.source, t.x, t.y, t.w, t.h, t.dx, t.dy, t.duration, t.p9, t.p10, t.p11, t.p12,
                   t.effect);
  }
  void FillRectVram(int32_t slot, uint8_t r, uint8_t g, uint8_t b, int32_t x, int32_t y, int32_t w,
                    int32_t h, int32_t invert) override {
    m_d.FillRectVram(slot, r, g, b, x, y, w, h, invert);
  }
  void SetTextSize(int32_t height) override { m_d.SetTextSize(height); }
  void SetTextStyle(int32_t bold, int32_t italic) override { m_d.SetTextStyle(bold, italic); }
  void DrawTextStream(int32_t slot, int32_t x, int32_t y, const uint8_t* s, int32_t n) override {
    m_d.DrawTextStream(slot, x, y, s, n);
  }
  void RuleTransition(int32_t mode, int32_t slot, int32_t d, int32_t reverse, int32_t d2,
                      const std::string& mask) override {
    m_d.RuleTransition(mode, slot, d, reverse, d2, mask.c_str());
  }
  void StretchVram(int32_t mode, int32_t s, const SurfaceRect& a, int32_t d, const SurfaceRect& b) override {
    m_d.StretchVram(mode, s, a, d, b);
  }
  bool StartScrollBox(int32_t mode, int32_t slot, const SurfaceRect& limit, const SurfaceRect& box,
                      SurfacePoint start, SurfacePoint end, int32_t d) override {
    return m_d.StartScrollBox(mode, slot, &limit, &box, &start, &end, d);
  }
  bool StartQuake(int32_t count, int32_t dx, int32_t dy, int32_t d) override {
    return m_d.StartQuake(count, dx, dy, d);
  }
  void RestoreVramLog(const uint8_t* block, size_t length) override { m_d.RestoreVramLog(block, length); }
  bool StartScreenFadeWithMedia(int32_t duration, uint8_t r, uint8_t g, uint8_t b) override {
    m_d.FadeColorNoLog(duration, -1, r, g, b);
    return false;
  }
  void TransitionWithMedia(const ScriptTransition& t, bool, bool, int32_t) override { Transition(t); }

 private:
  CDisplay& m_d;
};

class CFuzzHost : public CQsxMemoryHost {
 public:
  explicit CFuzzHost(CDisplay& d) : m_display(d) {}
  CScriptDisplay& GetDisplay() override { return m_display; }
  CFuzzScriptDisplay m_display;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // One platform, window and display for the run. Every pass of an effect's wait moves the
  // clock on by 40 ms, and effects run at a tenth of their time: the longest is over in a few
  // dozen frames. All slots together hold at most 64 MiB.
  static CHeadlessBackend backend;
  static CFuzzWindow window;
  static CDisplay display(&window);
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
  CFuzzHost host(display);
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
