// Rule mask files from outside: header sizes, short files, and the scaling to the screen.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics/RuleTransition.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> mask;
  if (LoadRuleMask(data, size, mask) && mask.size() != 800u * 600u) __builtin_trap();
  return 0;
}
