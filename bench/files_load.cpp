// LoadWhole of a 4 MB pack entry against a plain pread and a memcpy of the same bytes; the goal
// is LoadWhole within 10% of the pread.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "files/ArchiveSet.h"
#include "tools/lib/PackWriter.h"

namespace {

// Builds a temporary pack with one small and one 4,194,304-byte entry, then times reading the
// large one through the archive set and through a bare descriptor on the same file. Both readers
// share one fixture, created on first use and kept until the process exits. The memcpy case needs
// no file and gives the memory-only rate.
constexpr uint32_t kSize = 4u << 20;

class LoadFixture {
 public:
  LoadFixture() {
    std::vector<uint8_t> big(kSize);
    for (uint32_t i = 0; i < kSize; ++i) big[i] = static_cast<uint8_t>(i * 31);
    std::vector<uint8_t> bytes;
    BuildZkPack({{"SMALL.DAT", {1, 2, 3}}, {"BIG.DAT", big}}, PackOrder::sorted, &bytes);
    // The process id keeps benchmark processes running at the same time from overwriting each
    // other's pack.
    m_base = "/tmp/qvbench_load." + std::to_string(getpid());
    WriteBytesToFile(m_base, bytes);
    m_set.Open(m_base.c_str(), 0, 0);
    // Opened only to learn where the entry's data lies, then closed again before the measurements;
    // BM_PlainPread reads from that offset.
    m_set.OpenFile("BIG.DAT");
    m_offset = m_set.GetCurrentPart()->GetOffset();
    m_set.CloseFile();
    m_fd = open(m_base.c_str(), O_RDONLY);
  }
  ~LoadFixture() {
    close(m_fd);
    // m_set is destroyed only after this body, but removing the name does not disturb files that
    // are still open.
    unlink(m_base.c_str());
  }
  CArchiveSet m_set;
  int m_fd = -1;
  uint32_t m_offset = 0;

 private:
  std::string m_base;
};

LoadFixture& Fixture() {
  static LoadFixture fixture;
  return fixture;
}

void BM_LoadWhole(benchmark::State& state) {
  CArchiveSet& set = Fixture().m_set;
  for (auto _ : state) {
    uint32_t size = 0;
    uint8_t* data = set.LoadWhole("BIG.DAT", size);
    if (!data || size != kSize) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(data);
    // Runs inside the timed loop, so releasing the data counts toward LoadWhole, whereas the pread
    // case reuses one vector.
    set.FreeLoaded();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kSize);
}

void BM_PlainPread(benchmark::State& state) {
  LoadFixture& f = Fixture();
  std::vector<uint8_t> buffer(kSize);
  for (auto _ : state) {
    // pread takes its offset explicitly and leaves the file position alone, so each pass reads the
    // same bytes without a seek.
    ssize_t n = pread(f.m_fd, buffer.data(), kSize, f.m_offset);
    // A short read counts as a failure too, as does the -1 of an error.
    if (n != ssize_t(kSize)) state.SkipWithError("pread failed");
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kSize);
}

void BM_Memcpy(benchmark::State& state) {
  std::vector<uint8_t> from(kSize, 7), to(kSize);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), kSize);
    benchmark::DoNotOptimize(to.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kSize);
}

}  // namespace

BENCHMARK(BM_LoadWhole);
BENCHMARK(BM_PlainPread);
BENCHMARK(BM_Memcpy);
