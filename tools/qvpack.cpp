// qvpack: writes pack files in either format (also deliberately damaged ones for tests) and
// lists the directory of a pack as the engine reads it.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "files/OldPackSource.h"
#include "files/PackSource.h"
#include "tools/lib/PackWriter.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: qvpack create [--old] [--given-order] [--damage KIND] OUT FILE...\n"
               "       qvpack list PACK\n"
               "Each FILE is stored under its file name (at most 12 bytes); --given-order keeps\n"
               "the order of the command line instead of the engine's sorted order. KIND is one\n"
               "of count, offset, size, truncate (new format) or dirlength, offset, truncate\n"
               "(--old).\n");
  return 2;
}

// argv starts behind the word "create". Options must come before OUT, because the first argument
// without a dash ends the option loop.
int Create(int argc, char** argv) {
  bool old = false;
  PackOrder order = PackOrder::sorted;
  std::string damage;
  int i = 0;
  for (; i < argc && argv[i][0] == '-'; ++i) {
    if (!std::strcmp(argv[i], "--old")) old = true;
    else if (!std::strcmp(argv[i], "--given-order")) order = PackOrder::given;
    else if (!std::strcmp(argv[i], "--damage") && i + 1 < argc) damage = argv[++i];
    else return Usage();
  }
  // Only OUT is required here; without any FILE an empty list goes to the builder.
  if (argc - i < 1) return Usage();
  const std::string out = argv[i++];
  std::vector<PackFileSpec> files;
  for (; i < argc; ++i) {
    PackFileSpec entry;
    const std::string path = argv[i];
    size_t slash = path.find_last_of('/');
    // Only a forward slash separates folders: data/a.bin is stored as a.bin.
    entry.name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (!ReadBytesFromFile(path, &entry.data)) {
      std::fprintf(stderr, "qvpack: cannot read %s\n", path.c_str());
      return 1;
    }
    files.push_back(std::move(entry));
  }
  std::vector<uint8_t> bytes;
  std::string error;
  if (!(old ? BuildOldPack(files, order, &bytes, &error)
            : BuildZkPack(files, order, &bytes, &error))) {
    std::fprintf(stderr, "qvpack: %s\n", error.c_str());
    return 1;
  }
  // Damage is done to the finished bytes, so the builder itself always works on sound input
  // parameters. An unknown kind stops before OUT is written.
  if (!damage.empty() && !DamagePack(bytes, old, damage)) {
    std::fprintf(stderr, "qvpack: unknown damage %s\n", damage.c_str());
    return 2;
  }
  if (!WriteBytesToFile(out, bytes)) {
    std::fprintf(stderr, "qvpack: cannot write %s\n", out.c_str());
    return 1;
  }
  return 0;
}

int List(const char* path) {
  std::vector<uint8_t> head;
  ReadBytesFromFile(path, &head);
  // The size test comes first, so a file of fewer than 8 bytes is handled as an old pack and the
  // comparison doesn't run past the data.
  const bool isNew = head.size() >= 8 && std::memcmp(head.data(), "ZKPACK10", 8) == 0;
  std::unique_ptr<CPackSourceBase> pack;
  if (isNew) pack = std::make_unique<CPackSource>();
  else pack = std::make_unique<COldPackSource>();
  // Both formats share the base class, so from here on the listing doesn't depend on which one was
  // chosen.
  if (!pack->Open(path, 0)) {
    std::fprintf(stderr, "qvpack: %s is not a readable pack\n", path);
    return 1;
  }
  std::printf("%s pack, %u files\n", isNew ? "ZKPACK10" : "old", pack->GetCount());
  for (const PackIndexRow& row : pack->GetRows()) {
    // A name may fill its 12 bytes with no terminator; the thirteenth byte stays zero and ends the
    // string for printf.
    char name[13] = {};
    std::memcpy(name, row.name, 12);
    std::printf("%-12s %10u %10u\n", name, row.offset, row.size);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Create gets the arguments shifted by two, while List needs just the path and accepts nothing
  // after it.
  if (argc >= 3 && !std::strcmp(argv[1], "create")) return Create(argc - 2, argv + 2);
  if (argc == 3 && !std::strcmp(argv[1], "list")) return List(argv[2]);
  return Usage();
}
