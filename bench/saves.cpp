// A quick save and a quick load: SaveSlot of a record with a 100-record VRAM log (without disk
// syncs) and LoadSlot of it up to the restarted engine, against a memcpy of the record's bytes.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "files/SaveFile.h"
#include "saves/GameSaves.h"
#include "script/ScriptEngine.h"
#include "tools/lib/QsxAssembler.h"
#include "tools/lib/QsxMemoryHost.h"

namespace {

// Times saving and loading slot 0 through CGameSaves, with a real file in a temporary folder and a
// host that answers from memory. The host's log, thumbnail and clock are fixed, so repeated saves
// get the same input from it. SaveBench ties file, engine and host together for one benchmark and
// deletes the file and folder at the end. A load needs a filled slot, so its benchmark saves once
// before timing starts.
class CBenchSaveHost : public CSaveGameHost {
 public:
  CBenchSaveHost() {
    // A 16-byte header and 100 records of 68 bytes: 16 + 6800 = 6816 bytes.
    const uint32_t count = 100, n = 16 + 68 * count;
    m_log.assign(n, 0);
    auto put = [&](size_t at, uint32_t v) { std::memcpy(&m_log[at], &v, 4); };
    // The header gives the total size, the offset of the first record, the record count and the
    // record size.
    put(0, n), put(4, 16), put(8, count), put(12, 68);
    for (uint32_t i = 0; i < count; ++i) {
      // These offsets include the header: 20, 32 and 36 are bytes 4, 16 and 20 of a record. Record
      // 1 starts at 84, so its 800 lies at 100. Bytes not written here stay zero from the assign.
      put(16 + 68 * i, i), put(20 + 68 * i, 3), put(32 + 68 * i, 800), put(36 + 68 * i, 600);
      std::memcpy(&m_log[16 + 68 * i + 52], "BG01", 4);
    }
  }
  bool MakeThumbnail(uint8_t* out, int32_t) override {
    std::memset(out, 0x40, kSaveThumbnailPixelSize);
    return true;
  }
  std::vector<uint8_t> SerializeVramLog() override { return m_log; }
  std::string GetImageName() override { return "BG01"; }
  void SetImageName(const std::string&) override {}
  CSoundManager* GetSoundManager() override { return nullptr; }
  void ShowMessage(const char*, uint32_t) override {}
  SaveTime GetLocalTime() override { return {2024, 1, 1, 1, 12, 0, 0, 0}; }
  void RefreshAfterLoad() override {}

  std::vector<uint8_t> m_log;
};

struct SaveBench {
  SaveBench() {
    // On Linux /dev/shm is held in memory, which keeps disk speed out of the times; /tmp serves
    // where it is not writable.
    const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    char pattern[64];
    std::snprintf(pattern, sizeof pattern, "%s/qvbenchsave.XXXXXX", dir);
    // mkdtemp replaces the X's in place, so the pattern must be a writable array and holds the
    // real folder name only after this call.
    if (!mkdtemp(pattern)) std::abort();
    folder = pattern;
    path = folder + "/MOLDAN.SAV";
    std::string error;
    scripts.AddFile("LOAD.qsx", BuildQsx("188\n255", &error));
    if (!file.Open(path.c_str())) std::abort();
    file.m_durable = false;
  }
  ~SaveBench() {
    file.Close();
    // rmdir removes only an empty folder, so the save file has to go first.
    unlink(path.c_str());
    rmdir(folder.c_str());
  }
  std::string folder, path;
  // The order of these members matters: they are built from top to bottom, engine takes the
  // address of scripts, and saves takes file, engine and host. Destruction runs the other way, so
  // saves goes before what it was given.
  CQsxMemoryHost scripts;
  CScriptEngine engine{&scripts};
  CBenchSaveHost host;
  CSaveFile file;
  CGameSaves saves{file, engine, host};
};

void BM_SaveSlot(benchmark::State& state) {
  SaveBench b;
  for (auto _ : state)
    if (b.saves.SaveSlot(0, -1) != 1) state.SkipWithError("save failed");
  // The record size is read after the loop, once a save has filled directory entry 0.
  state.SetBytesProcessed(int64_t(state.iterations()) * b.file.m_directory[0].size);
}
BENCHMARK(BM_SaveSlot)->Unit(benchmark::kMicrosecond);

// The same save into a file whose 60 slots are all taken: the whole file is written anew.
void BM_SaveSlotInFullFile(benchmark::State& state) {
  SaveBench b;
  // Filling the slots is untimed; the loop below then replaces slot 0 while the others stay taken.
  for (int32_t slot = 0; slot < kSaveSlotCount; ++slot)
    if (b.saves.SaveSlot(slot, -1) != 1) state.SkipWithError("save failed");
  for (auto _ : state)
    if (b.saves.SaveSlot(0, -1) != 1) state.SkipWithError("save failed");
  state.SetBytesProcessed(int64_t(state.iterations()) * b.file.m_directory[0].size);
}
BENCHMARK(BM_SaveSlotInFullFile)->Unit(benchmark::kMicrosecond);

void BM_LoadSlot(benchmark::State& state) {
  SaveBench b;
  if (b.saves.SaveSlot(0, -1) != 1) state.SkipWithError("save failed");
  // A load counts as good only if the engine is also still running after it.
  for (auto _ : state)
    if (!b.saves.LoadSlot(0) || b.engine.IsStopped()) state.SkipWithError("load failed");
  state.SetBytesProcessed(int64_t(state.iterations()) * b.file.m_directory[0].size);
}
BENCHMARK(BM_LoadSlot)->Unit(benchmark::kMicrosecond);

void BM_MemcpyRecord(benchmark::State& state) {
  // The last two terms are the log that CBenchSaveHost builds; the whole sum is 44609 bytes. It is
  // written out by hand, so a change to the log's record count has to be repeated here.
  const size_t size = 28704 + 256 + 8192 + 641 + 16 + 6800;
  std::vector<uint8_t> from(size, 1), to(size);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), size);
    benchmark::DoNotOptimize(to.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}
BENCHMARK(BM_MemcpyRecord)->Unit(benchmark::kMicrosecond);

}  // namespace
