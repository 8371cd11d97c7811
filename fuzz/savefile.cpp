// Save files from outside: opening one, then growing, zero-filling and flushing entries at
// whatever offsets its directory gives.
#include "FuzzTempFile.h"
#include "files/SaveFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = FuzzTempPath("qvfuzzsave");
  FuzzWriteFile(path, data, size);
  CSaveFile save;
  if (!save.Open(path.c_str())) return 0;
  const uint8_t steer = size ? data[size - 1] : 0;
  for (uint32_t i = 0; i < kSaveDirEntryCount; ++i) {
    SaveDirEntry& e = save.m_directory[i];
    if (e.offset == 0) continue;
    // Keep the growth small so a hostile directory cannot make the file huge.
    const uint32_t grow = (steer + i) % 64;
    if (e.size > UINT32_MAX - grow) continue;
    if (save.ResizeEntry(i, e.size + grow) &&
        uint64_t{e.offset} + e.size <= save.m_file.GetLength())
      save.ZeroFill(e.offset, e.size < 4096 ? e.size : 4096);
    uint8_t buf[64];
    save.m_file.ReadAt(e.offset, buf, sizeof buf);
  }
  save.m_header.autoAdvanceWait = steer;
  save.Flush();
  save.Close();
  return 0;
}
