// Archive sets over several parts from outside: a base name and its numbered parts, each a pack
// of either format or a folder of loose files, looked up through the cache, whole loads,
// handles and file objects, so that later parts override earlier ones.
//
// Input: byte 0 = cache size (bits 0-1) and the sequential hint (bit 2); then up to four parts,
// each [kind][length u16][payload]: kind bit 0 clear = a pack file holding the payload, set = a
// folder whose files are [name length][name][size u16][bytes] records; kind bit 1 names the part
// in lower case. The bytes after the parts are names to look up, separated by NUL.
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "FuzzTempFile.h"
#include "files/ArchiveSet.h"

namespace {

struct Reader {
  const uint8_t* at;
  const uint8_t* end;
  size_t Left() const { return static_cast<size_t>(end - at); }
  uint32_t Byte() { return at < end ? *at++ : 0; }
  uint32_t U16() {
    uint32_t low = Byte();
    return low | Byte() << 8;
  }
  std::vector<uint8_t> Bytes(size_t n) {
    n = std::min(n, Left());
    std::vector<uint8_t> out(at, at + n);
    at += n;
    return out;
  }
};

// A name that stays inside the folder: letters, digits and a few marks; never "." or "..".
std::string SafeName(const std::vector<uint8_t>& raw) {
  std::string name;
  for (uint8_t c : raw) {
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
              c == '.' || c == '_' || c == '-';
    name.push_back(ok ? static_cast<char>(c) : '_');
  }
  if (name.empty() || name == "." || name == "..") name = "f" + name;
  return name;
}

void Exercise(CArchiveSet& set, const std::string& name) {
  uint8_t buf[256];
  if (set.OpenFile(name.c_str())) {
    uint32_t size = set.GetSize();
    uint32_t got = set.Read(buf, sizeof buf);
    if (got > size) __builtin_trap();
    set.Seek(3);
    set.Read(buf, sizeof buf);
    set.CloseFile();
  }
  uint32_t n = 0;
  if (uint8_t* bytes = set.LoadWhole(name.c_str(), n)) {
    volatile uint8_t sink = n ? bytes[n - 1] : 0;
    (void)sink;
  } else if (n != 0) {
    __builtin_trap();
  }
  set.FreeLoaded();
  if (auto handle = set.OpenFileHandle(name.c_str())) {
    uint64_t total = 0;
    while (uint32_t got = handle->Read(buf, sizeof buf)) total += got;
    if (total != set.GetSize()) __builtin_trap();
  }
  set.CloseFile();
  if (CFile* file = set.OpenFileObject(name.c_str())) {
    uint64_t total = 0;
    while (uint32_t got = file->Read(buf, sizeof buf)) total += got;
    if (total > set.GetSize()) __builtin_trap();
  }
  set.CloseFile();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dir = [] {
    std::string d = FuzzTempPath("qvfuzzset");
    std::filesystem::remove(d);
    std::filesystem::create_directory(d);
    return d;
  }();
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
    std::filesystem::remove_all(entry.path(), ec);

  Reader in{data, data + size};
  uint32_t flags = in.Byte();
  std::vector<std::string> names = {"START", "start.qsx", "a", ""};
  for (uint32_t part = 0; part < 4 && in.Left() >= 3; ++part) {
    uint32_t kind = in.Byte();
    std::vector<uint8_t> payload = in.Bytes(in.U16());
    std::string partName = (kind & 2) ? "qsx" : "QSX";
    if (part > 0) partName += std::to_string(part);
    const std::string path = dir + "/" + partName;
    if (!(kind & 1)) {
      FuzzWriteFile(path, payload.data(), payload.size());
      continue;
    }
    std::filesystem::create_directory(path, ec);
    Reader files{payload.data(), payload.data() + payload.size()};
    for (int i = 0; i < 8 && files.Left() > 0; ++i) {
      std::string name = SafeName(files.Bytes(files.Byte() % 16));
      std::vector<uint8_t> bytes = files.Bytes(files.U16());
      FuzzWriteFile(path + "/" + name, bytes.data(), bytes.size());
      names.push_back(name);
    }
  }
  while (in.Left() > 0 && names.size() < 24) {
    const uint8_t* nul = static_cast<const uint8_t*>(std::memchr(in.at, 0, in.Left()));
    names.push_back(std::string(reinterpret_cast<const char*>(in.at), nul ? nul - in.at : in.Left()));
    in.at = nul ? nul + 1 : in.end;
  }

  CArchiveSet set;
  const std::string base = dir + "/QSX";
  if (!set.Open(base.c_str(), flags & 3, static_cast<uint8_t>((flags >> 2) & 1))) return 0;
  // Twice round, so that names come back through the cache after evictions.
  for (int round = 0; round < 2; ++round)
    for (const std::string& name : names) Exercise(set, name);
  return 0;
}
