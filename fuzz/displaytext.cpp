// Compiled text streams drawn into a slot: operands and characters are read only inside the
// stream's length.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "graphics/Display.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CDisplay* display = [] {
    auto* d = new CDisplay(nullptr, nullptr);
    d->Init();
    d->SetupVram(2, 320, 40);
    return d;
  }();
  if (size > 512) return 0;
  // A heap copy of exactly the stream, so any read past it is caught.
  std::unique_ptr<uint8_t[]> copy(new uint8_t[size ? size : 1]);
  if (size) std::memcpy(copy.get(), data, size);
  display->DrawTextStream(2, 0, 4, copy.get(), static_cast<int32_t>(size));
  // The same bytes as a layout line text.
  std::unique_ptr<char[]> text(new char[size + 1]);
  if (size) std::memcpy(text.get(), data, size);
  text[size] = 0;
  if (size >= 4) display->SetTextLayout(data[0] % 64, data[1] % 8, data[2] % 80, data[3] * 2, 0);
  display->DrawTextVram(2, 0, 0, text.get());
  return 0;
}
