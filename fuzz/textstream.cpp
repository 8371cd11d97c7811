// Compiled text streams typed by the message window to their end: every operand, character,
// register and voice name is read only inside the stream, and the typing always ends.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "BlankGlyphs.h"
#include "text/MessageWindow.h"
#include "text/MessageWindowHost.h"

namespace {

class FuzzHost : public CMessageWindowHost {
 public:
  uint32_t GetGameTime() override { return m_time; }
  bool IsCtrlDown() override { return m_ctrl; }
  int32_t GetLanguage() override { return m_language; }
  // Wraps in unsigned arithmetic: large, negative and INT_MIN-like values without overflow here.
  int32_t GetVariable(int32_t index) override {
    return static_cast<int32_t>(0u - static_cast<uint32_t>(index) * 104729u);
  }
  uint8_t GetVoiceFlags(int32_t character) override { return static_cast<uint8_t>(character); }
  std::unique_ptr<CDibSurface> LoadSurface(const char* name, bool) override {
    if (std::strcmp(name, "FW001") == 0) return nullptr;
    auto s = std::make_unique<CDibSurface>();
    s->Create32Bit(120, 60);
    s->AllocAlpha(120, 60, false);
    return s;
  }
  uint32_t m_time = 0;
  bool m_ctrl = false;
  int32_t m_language = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InstallBlankGlyphs();
  if (size < 1 || size > 1024) return 0;
  FuzzHost host;
  host.m_ctrl = data[0] & 1;
  host.m_language = (data[0] >> 1) & 3;
  CMessageWindow window(&host);
  window.CreateFrame("FRAME", nullptr, nullptr, nullptr, nullptr, nullptr);
  window.GetFrame().SetStringRegister(3, "\x82\xA0\x82\xA2 ab");
  window.GetFrame().SetStringRegister(4, "\x82");  // a lead byte alone
  window.SetTextArea(4, 4, 40 + data[0] / 4, 56);
  if (!(data[0] & 0x80)) window.OpenText();
  window.AddVoicePrefix(1, "a");
  // A heap copy of exactly the stream, so any read past it is caught.
  std::vector<uint8_t> stream(data + 1, data + size);
  std::unique_ptr<uint8_t[]> copy(new uint8_t[stream.size() + 1]);
  if (!stream.empty()) std::memcpy(copy.get(), stream.data(), stream.size());
  window.StartText(copy.get(), static_cast<int32_t>(stream.size()));
  // Each step types at least one character or code, and clicks end the waits.
  for (size_t tick = 0; tick < 16 * size + 64 && window.m_textState != 0; ++tick) {
    host.m_time += 17;
    window.Update();
    if (window.m_textState == CMessageWindow::kClickWait) {
      window.OnLButtonDown(0, {10, 10});
      window.OnLButtonUp(0, {10, 10});
    }
  }
  if (window.m_textState != 0) __builtin_trap();  // the typing never ended
  return 0;
}
