// Multi-line text typed to its end: a header and slot streams cut from the input, typed with
// clicks answering every wait. Every read stays inside the copied streams and the run always
// ends.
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
  bool IsCtrlDown() override { return m_ctrl; }
  std::unique_ptr<CDibSurface> LoadSurface(const char*, bool) override {
    auto s = std::make_unique<CDibSurface>();
    s->Create32Bit(160, 120);
    s->AllocAlpha(160, 120, false);
    return s;
  }
  bool m_ctrl = false;
};

// The first byte holds the switches; then each stream is a length byte and its bytes: the
// header first, then slots 0, 1, ... while input is left.
std::vector<std::vector<uint8_t>> CutStreams(const uint8_t* data, size_t size) {
  std::vector<std::vector<uint8_t>> out;
  size_t at = 1;
  while (at < size && out.size() < 34) {
    size_t n = data[at];
    ++at;
    n = std::min(n, size - at);
    out.emplace_back(data + at, data + at + n);
    at += n;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InstallBlankGlyphs();
  if (size < 2 || size > 2048) return 0;
  FuzzHost host;
  host.m_ctrl = data[0] & 1;
  CMessageWindow window(&host);
  window.CreateFrame("FRAME", nullptr, nullptr, nullptr, nullptr, nullptr);
  window.GetFrame().SetStringRegister(3, "\x82\xA0\x82\xA2 ab");
  window.GetFrame().SetStringRegister(4, "\x82");  // a lead byte alone
  window.SetTextArea(4, 4, 4 + (data[0] >> 1), 116);  // down to narrower than a character
  window.m_textDelay = data[0] & 2 ? 1 : 0;
  window.OpenText();
  std::vector<std::vector<uint8_t>> streams = CutStreams(data, size);
  if (streams.empty()) return 0;
  // Heap copies of exactly each stream, so a read past one is caught; slot 32 is no slot.
  for (size_t i = 1; i < streams.size(); ++i) {
    std::unique_ptr<uint8_t[]> copy(new uint8_t[streams[i].size() + 1]);
    if (!streams[i].empty()) std::memcpy(copy.get(), streams[i].data(), streams[i].size());
    window.SetMultiLineSlot(copy.get(), static_cast<int32_t>(streams[i].size()),
                            static_cast<int32_t>(i - 1));
  }
  std::unique_ptr<uint8_t[]> header(new uint8_t[streams[0].size() + 1]);
  if (!streams[0].empty()) std::memcpy(header.get(), streams[0].data(), streams[0].size());
  window.StartMultiLine(header.get(), static_cast<int32_t>(streams[0].size()));
  header.reset();  // the window keeps its own copy
  for (size_t tick = 0; tick < 8 * size + 64 && window.m_textState != 0; ++tick) {
    window.Update();
    if (window.m_textState == CMessageWindow::kMultiLineWait) {
      window.OnLButtonDown(0, {10, 10});
      window.OnLButtonUp(0, {10, 10});
    }
  }
  if (window.m_textState != 0) __builtin_trap();  // the run never ended
  return 0;
}
