// Rule masks from the game's data used in a rule transition: the mask file, one frame of each
// mode at any threshold, time and step delay, and a short run of the whole transition on a
// virtual clock.
//
// Input: mode, flags (bit 0 reverse, bit 7 run the whole transition: it costs as much as a few
// hundred single frames), duration (i16), step delay, threshold or time, fade time (i32 each),
// then the mask file.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/RuleTransition.h"
#include "platform/ByteOrder.h"
#include "platform/HeadlessBackend.h"

namespace {

constexpr int32_t kW = 800;
constexpr int32_t kH = 600;

class CQuietScreen : public CTransitionScreen {
 public:
  void PresentShown(const SurfaceRect&, SurfacePoint) override {}
  void BltToWindow(const CDibSurface&, const SurfaceRect&, SurfacePoint) override {}
  void RepaintNow(const SurfaceRect&) override {}
};

std::unique_ptr<CDibSurface> Picture(uint32_t seed) {
  auto s = std::make_unique<CDibSurface>();
  if (!s->Create32Bit(kW, kH)) return nullptr;
  uint8_t* bits = s->GetBits();
  for (size_t i = 0; i < size_t{kW} * kH * 4; ++i) bits[i] = static_cast<uint8_t>(i * seed >> 3);
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t kHeader = 16;
  if (size < kHeader) return 0;
  // One clock for the run; every pass of the effect's wait moves it on by a long frame, so a
  // transition is over in a few frames.
  static CHeadlessBackend backend;
  static const bool installed = [] {
    SetPlatform(&backend);
    backend.SetPassHook([] { backend.AdvanceTime(250); });
    return true;
  }();
  (void)installed;
  static std::unique_ptr<CDibSurface> shown = Picture(7);
  static std::unique_ptr<CDibSurface> next = Picture(13);
  static std::unique_ptr<CDibSurface> frame = Picture(1);
  if (!shown || !next || !frame) return 0;

  const int32_t mode = data[0] % 4;  // 3 is no mode at all
  const uint8_t reverse = data[1] & 1;
  const int16_t duration = static_cast<int16_t>(data[2] | data[3] << 8);
  const int32_t stepDelay = ReadLeI32(data + 4);
  const int32_t value = ReadLeI32(data + 8);
  const int32_t fadeTime = ReadLeI32(data + 12);
  std::vector<uint8_t> mask;
  const bool haveMask = LoadRuleMask(data + kHeader, size - kHeader, mask);
  if (haveMask && mask.size() != size_t{kW} * kH) __builtin_trap();
  if (haveMask) RuleFrame(*frame, *next, *shown, mask.data(), mode, value, reverse, fadeTime, stepDelay);

  if (!(data[1] & 0x80)) return 0;
  CQuietScreen screen;
  RuleTransitionRequest request;
  request.dest = shown.get();
  request.source = next.get();
  request.mode = mode;
  request.duration = duration % 600;
  request.reverse = reverse;
  request.secondDuration = stepDelay % 2;
  request.mask = haveMask ? &mask : nullptr;
  RunRuleTransition(screen, request);
  return 0;
}
