// qvsave: writes a fresh save file as the engine creates it, or prints the options and the
// directory of an existing one.
#include <cstdio>
#include <cstring>

#include "tools/lib/SaveFileImage.h"

int main(int argc, char** argv) {
  if (argc == 3 && !std::strcmp(argv[1], "new")) {
    if (CSaveFileImage().WriteToFile(argv[2])) return 0;
    std::fprintf(stderr, "qvsave: cannot write %s\n", argv[2]);
    return 1;
  }
  if (argc == 3 && !std::strcmp(argv[1], "dump")) {
    CSaveFileImage image;
    if (!image.ReadFromFile(argv[2])) {
      std::fprintf(stderr, "qvsave: %s is shorter than a save-file header\n", argv[2]);
      return 1;
    }
    const SaveFileHeader& h = image.m_header;
    std::printf("first data offset %u, entries %u\n", h.firstDataOffset, h.entryCount);
    std::printf("auto-advance wait %u, effect speed %u, skip mode %u, quick without confirm %u\n",
                h.autoAdvanceWait, h.effectSpeed, h.skipMode, h.quickWithoutConfirm);
    std::printf("switches for variables 43 and 19: %u %u\n", h.optionVar43, h.optionVar19);
    std::printf("voices off:");
    for (int i = 0; i < 255; ++i)
      if (!(h.voiceFlags[i] & 2)) std::printf(" %d", i);
    std::printf("\n");
    for (uint32_t i = 0; i < kSaveDirEntryCount; ++i) {
      const SaveDirEntry& e = image.m_directory[i];
      if (e.offset) std::printf("entry %2u: offset %u size %u kind %u\n", i, e.offset, e.size, e.kind);
    }
    return 0;
  }
  std::fprintf(stderr, "usage: qvsave new FILE | qvsave dump FILE\n");
  return 2;
}
