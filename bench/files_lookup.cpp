// Looking names up in a 10,000-entry "ZKPACK10" pack: by full name, by base name, and a miss
// (which falls back to a linear search).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "files/PackSource.h"
#include "tools/lib/PackWriter.h"

namespace {

// Times opening entries by name in a generated pack whose names run from F0000000.DAT to
// F0009999.DAT. One fixture writes and opens the pack on first use, and all three cases share it.
// The two hit cases go through LookUp and differ only in how Name spells the entry; the miss case
// repeats one absent name.
constexpr int kEntries = 10000;

std::string Name(int i, bool withExtension) {
  char buf[16];
  // The form without extension is also lower case, so those lookups succeed only if matching
  // ignores case. The longer form takes 12 characters plus the terminator, within the 16 bytes.
  std::snprintf(buf, sizeof buf, withExtension ? "F%07d.DAT" : "f%07d", i);
  return buf;
}

class PackFixture {
 public:
  PackFixture() {
    std::vector<PackFileSpec> files;
    for (int i = 0; i < kEntries; ++i) files.push_back({Name(i, true), {uint8_t(i)}});
    std::vector<uint8_t> bytes;
    BuildZkPack(files, PackOrder::sorted, &bytes);
    m_path = "/tmp/qvbench_lookup." + std::to_string(getpid());
    WriteBytesToFile(m_path, bytes);
    m_pack.Open(m_path.c_str(), 0);
  }
  ~PackFixture() { unlink(m_path.c_str()); }
  CPackSource m_pack;

 private:
  std::string m_path;
};

PackFixture& Fixture() {
  static PackFixture fixture;
  return fixture;
}

void LookUp(benchmark::State& state, bool withExtension) {
  CPackSource& pack = Fixture().m_pack;
  std::vector<std::string> names;
  // Every seventh entry, 0 to 9996, makes 1429 names spread over the whole pack. They are built
  // ahead of the loop to keep string formatting out of the timing.
  for (int i = 0; i < kEntries; i += 7) names.push_back(Name(i, withExtension));
  size_t k = 0;
  for (auto _ : state) {
    bool found = pack.OpenFile(names[k].c_str());
    benchmark::DoNotOptimize(found);
    if (!found) state.SkipWithError("name not found");
    // Wraps to the first name, since the library may run more iterations than there are names.
    k = (k + 1) % names.size();
  }
}

void BM_PackLookupFullName(benchmark::State& state) { LookUp(state, true); }
void BM_PackLookupBaseName(benchmark::State& state) { LookUp(state, false); }

void BM_PackLookupMiss(benchmark::State& state) {
  CPackSource& pack = Fixture().m_pack;
  for (auto _ : state) benchmark::DoNotOptimize(pack.OpenFile("NOSUCH.DAT"));
}

}  // namespace

BENCHMARK(BM_PackLookupFullName);
BENCHMARK(BM_PackLookupBaseName);
BENCHMARK(BM_PackLookupMiss);
