// The display opcodes decoding a fuzzed scenario body against a display that reads whatever it
// is handed (text streams, names) and starts every animation, until the engine stops or 10,000
// passes have run. Input: the body.
#include <cstddef>
#include <cstdint>
#include <string>

#include "script/ScriptEngine.h"
#include "tools/lib/QsxAssembler.h"
#include "tools/lib/QsxMemoryHost.h"

namespace {

// Text streams and names are summed byte by byte, so a length or pointer that leaves its buffer
// becomes a real out-of-range read here instead of going unnoticed.
class CTouchingDisplay : public CNoScriptDisplay {
 public:
  void DrawTextStream(int32_t, int32_t, int32_t, const uint8_t* stream, int32_t length) override {
    for (int32_t i = 0; i < length; ++i) m_sum = m_sum + stream[i];
  }
  // The name's length picks the outcome, so input can reach both paths: 5 characters give 1 and
  // report success, 4 or none give 0 and report failure.
  bool LoadImageToVram(int32_t, const std::string& name) override { return Touch(name) % 2; }
  void RuleTransition(int32_t, int32_t, int32_t, int32_t, int32_t, const std::string& n) override {
    Touch(n);
  }
  void SetImageName(const std::string& name) override { Touch(name); }
  bool StartScrollBox(int32_t, int32_t, const SurfaceRect&, const SurfaceRect&, SurfacePoint,
                      SurfacePoint, int32_t) override {
    return true;
  }
  bool StartQuake(int32_t, int32_t, int32_t, int32_t) override { return true; }
  bool StartScreenFadeWithMedia(int32_t, uint8_t, uint8_t, uint8_t) override { return true; }
  bool SaveSlotExists(int32_t) override { return true; }

 private:
  uint32_t Touch(const std::string& s) {
    for (char c : s) m_sum = m_sum + uint8_t(c);
    return uint32_t(s.size());
  }
  // Volatile, so the reads feeding the sum are not optimised away although nothing uses the total.
  volatile uint32_t m_sum = 0;
};

class CTouchingMovie : public CNoScriptMovie {
 public:
  void LoadMovie(const std::string& name) override {
    for (char c : name) m_sum = m_sum + uint8_t(c);
  }

 private:
  volatile uint32_t m_sum = 0;
};

class CFuzzHost : public CQsxMemoryHost {
 public:
  CScriptDisplay& GetDisplay() override { return m_display; }
  CScriptMovie& GetMovie() override { return m_movie; }
  CTouchingDisplay m_display;
  CTouchingMovie m_movie;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QsxImage image;
  image.body.assign(data, data + size);
  CFuzzHost host;
  host.AddFile("START.qsx", EncodeQsx(image));
  CScriptEngine engine(&host);
  // A fixed seed makes the same input repeat the same run.
  engine.GetRandom().Seed(1);
  // The log's length follows the input size: 130 bytes give 2 entries, 128 give none.
  engine.m_loadedVramLog.assign(size % 64, 1);
  for (int pass = 0; pass < 10000; ++pass) {
    host.m_time += 17;
    // Step runs only on passes where OnIdleWait returns true; a zero from it ends the run.
    if (engine.OnIdleWait(host.m_time) && engine.Step() == 0) break;
    // Whatever an instruction waits for happens at once.
    if (engine.GetState() >= 0 && engine.GetState() != 255) engine.EndInstruction();
    // Tested after EndInstruction, so a state of 255 reached there also stops the loop before
    // another pass.
    if (engine.GetState() == 255) break;
  }
  return 0;
}
