// Shift-JIS conversion of arbitrary bytes (names and texts from game data).
#include "platform/ShiftJis.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  std::string utf8 = SjisToUtf8(in);
  Utf8ToSjis(utf8);
  Utf8ToSjis(in);
  return 0;
}
