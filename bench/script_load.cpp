// Loading a 1 MB scenario of each type (check, unscramble, labels, body move), against a memcpy
// of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "script/ScriptEngine.h"
#include "tools/lib/QsxAssembler.h"
#include "tools/lib/QsxMemoryHost.h"

namespace {

// Times LoadScenario on files with a 1 MiB body, one for each of three types and one signed.
// MakeFile encodes the file before timing, the memory host serves it by name, and one engine loads
// it again in each iteration. The copy benchmark moves the unsigned 0x97D1 file.
constexpr size_t kBodySize = 1 << 20;

std::vector<uint8_t> MakeFile(uint16_t type, bool sign) {
  QsxImage image;
  image.type = type;
  image.key = 0x5A;
  image.sign = sign;
  image.messageCount = 1000;
  // Labels stand 4096 bytes apart across the body; the last, 255 * 4096 = 1044480, is still below
  // its end at 1048576.
  for (int i = 0; i < 256; ++i) image.labels.push_back(uint32_t(i) * 4096);
  image.body.resize(kBodySize);
  for (size_t i = 0; i < kBodySize; ++i) image.body[i] = uint8_t(i * 131 + 7);
  return EncodeQsx(image);
}

void BM_LoadScenario(benchmark::State& state, uint16_t type, bool sign) {
  CQsxMemoryHost host;
  std::vector<uint8_t> file = MakeFile(type, sign);
  host.AddFile("BIG.qsx", file);
  CScriptEngine engine(&host);
  for (auto _ : state) {
    // Emptied on each pass, inside the timed part, so that entries do not pile up over the
    // iterations.
    host.m_reads.clear();
    if (!engine.LoadScenario("BIG")) state.SkipWithError("load failed");
  }
  // Counts the encoded file, not just kBodySize.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
}
BENCHMARK_CAPTURE(BM_LoadScenario, inverted, 0x97D1, false);
BENCHMARK_CAPTURE(BM_LoadScenario, rotated, 0x9597, false);
BENCHMARK_CAPTURE(BM_LoadScenario, keyed, 0x89CE, false);
BENCHMARK_CAPTURE(BM_LoadScenario, inverted_signed, 0x97D1, true);

void BM_MemcpyOfTheSameBytes(benchmark::State& state) {
  std::vector<uint8_t> file = MakeFile(0x97D1, false);
  std::vector<uint8_t> copy(file.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), file.data(), file.size());
    benchmark::DoNotOptimize(copy.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
}
BENCHMARK(BM_MemcpyOfTheSameBytes);

}  // namespace
