// Names from scripts and save files: separator conversion, refusal, and lookup in a folder of
// loose files with mixed-case and Shift-JIS names.
#include <sys/stat.h>

#include <string>

#include "FuzzTempFile.h"
#include "files/DirSource.h"
#include "platform/FilePath.h"

namespace {

std::string MakeFolder() {
  std::string dir = FuzzTempPath("qvfuzzname");
  unlink(dir.c_str());
  mkdir(dir.c_str(), 0700);
  mkdir((dir + "/Sub").c_str(), 0700);
  const char* names[] = {"/BG01.PXQ", "/se01.WAV", "/\x83\x41.txt", "/表示.png", "/Sub/X.bin"};
  for (const char* n : names) FuzzWriteFile(dir + n, reinterpret_cast<const uint8_t*>("data"), 4);
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string folder = MakeFolder();
  std::string name(reinterpret_cast<const char*>(data), size);
  name = name.c_str();  // names reach the engine NUL-terminated
  std::string converted = ConvertSeparators(name);
  if (converted.size() != name.size()) __builtin_trap();
  const bool refused = IsRefusedGameName(name);
  CDirSource source;
  source.Open(folder.c_str(), 0);
  if (source.OpenFile(name.c_str())) {
    if (refused) __builtin_trap();
    char buf[8];
    source.Read(buf, sizeof buf);
  }
  return 0;
}
