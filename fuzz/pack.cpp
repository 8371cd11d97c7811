// Pack files from outside: opening either format, looking names up, reading entries through the
// source, through handles and through an archive set with a cache.
#include <cstring>
#include <string>
#include <vector>

#include "FuzzTempFile.h"
#include "files/ArchiveSet.h"
#include "files/OldPackSource.h"
#include "files/PackSource.h"

namespace {

void Exercise(CPackSourceBase& pack, const std::string& path, const std::vector<std::string>& extra) {
  if (!pack.Open(path.c_str(), 0)) return;
  std::vector<std::string> names = extra;
  for (const PackIndexRow& row : pack.GetRows()) {
    if (names.size() >= 64) break;
    std::string name(row.name, strnlen(row.name, 12));
    names.push_back(name);
    char base[13] = {};
    CopyBaseName(base, name.c_str(), 12);
    names.push_back(base);
  }
  uint8_t buf[512];
  for (const std::string& name : names) {
    if (!pack.OpenFile(name.c_str())) continue;
    uint32_t size = pack.GetSize();
    uint32_t got = pack.Read(buf, sizeof buf);
    if (got > size) __builtin_trap();
    pack.Seek(got + 3);
    pack.Read(buf, sizeof buf);
    if (auto handle = pack.OpenFileHandle(name.c_str())) {
      uint64_t total = 0;
      while (uint32_t n = handle->Read(buf, sizeof buf)) total += n;
      if (total != pack.GetSize()) __builtin_trap();
    }
  }
  pack.Close();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = FuzzTempPath("qvfuzzpack");
  FuzzWriteFile(path, data, size);
  // Names to ask for besides the stored ones: the input's last bytes, cut into words.
  std::vector<std::string> extra = {"SE01", "se01.wav", "a", ""};
  if (size > 16) extra.emplace_back(reinterpret_cast<const char*>(data + size - 16), 12);
  for (std::string& s : extra) s = s.c_str();  // stop at a NUL

  CPackSource pack;
  Exercise(pack, path, extra);
  COldPackSource old;
  Exercise(old, path, extra);

  CArchiveSet set;
  if (set.Open(path.c_str(), 2, 0)) {
    for (const std::string& name : extra) {
      uint32_t n = 0;
      if (uint8_t* bytes = set.LoadWhole(name.c_str(), n)) {
        volatile uint8_t sink = n ? bytes[n - 1] : 0;
        (void)sink;
      }
      set.FreeLoaded();
      if (CFile* file = set.OpenFileObject(name.c_str())) {
        uint8_t buf[64];
        file->Read(buf, sizeof buf);
      }
      set.CloseFile();
    }
  }
  return 0;
}
