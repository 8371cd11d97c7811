// Packs pictures into the engine's formats:
//   qvpic pxq IN.png OUT.pxq [--scramble WORD0 WORD1] [--part X,Y,SX,SY,W,H]...
//   qvpic pxm IN.png OUT.pxm [--store]     (IN is a palette PNG; --store writes no LZSS pairs)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/lib/PngWriter.h"
#include "tools/lib/PxmWriter.h"
#include "tools/lib/PxqWriter.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: qvpic pxq IN.png OUT.pxq [--scramble WORD0 WORD1] [--part X,Y,SX,SY,W,H]...\n"
               "       qvpic pxm IN.png OUT.pxm [--store]\n");
  return 2;
}

bool ReadFile(const char* path, std::vector<uint8_t>& data) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

bool WriteFile(const char* path, const std::vector<uint8_t>& data) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  return static_cast<bool>(out);
}

// Base 0 takes decimal, 0x and octal forms. The upper limit matters where unsigned long has 64
// bits, because the cast would otherwise drop the high half silently.
bool ParseWord(const char* text, uint32_t& value) {
  char* end = nullptr;
  unsigned long v = std::strtoul(text, &end, 0);
  if (!end || *end || v > 0xFFFFFFFFul) return false;
  value = static_cast<uint32_t>(v);
  return true;
}

bool ParsePart(const char* text, ImagePartEntry& part) {
  int v[6];
  char tail;
  // The extra %c detects leftovers: 1,2,3,4,5,6 converts six items, but 1,2,3,4,5,6x converts
  // seven and is refused.
  if (std::sscanf(text, "%d,%d,%d,%d,%d,%d%c", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &tail) != 6)
    return false;
  // The entry's fields have 16 bits, so values are checked before the casts below could change
  // them.
  for (int x : v)
    if (x < -32768 || x > 32767) return false;
  part = {static_cast<int16_t>(v[0]), static_cast<int16_t>(v[1]), static_cast<int16_t>(v[2]),
          static_cast<int16_t>(v[3]), static_cast<int16_t>(v[4]), static_cast<int16_t>(v[5])};
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return Usage();
  std::string mode = argv[1];
  std::vector<uint8_t> in;
  // The input is read before the mode is examined, so an unreadable file is reported even if the
  // mode is unknown.
  if (!ReadFile(argv[2], in)) {
    std::fprintf(stderr, "qvpic: cannot read %s\n", argv[2]);
    return 1;
  }
  std::vector<uint8_t> out;
  if (mode == "pxq") {
    PxqWriteOptions options;
    for (int i = 4; i < argc; ++i) {
      // With fewer than two words behind it, --scramble fails this test and ends in the usage
      // text.
      if (!std::strcmp(argv[i], "--scramble") && i + 2 < argc) {
        if (!ParseWord(argv[i + 1], options.scramble0) || !ParseWord(argv[i + 2], options.scramble1))
          return Usage();
        // Skips the two words; the loop's own step then passes the option itself.
        i += 2;
      } else if (!std::strcmp(argv[i], "--part") && i + 1 < argc) {
        ImagePartEntry part;
        if (!ParsePart(argv[++i], part)) return Usage();
        options.withParts = true;
        // Parts are kept in command-line order, and --part may be repeated.
        options.parts.push_back(part);
      } else {
        return Usage();
      }
    }
    out = WritePxq(in, options);
  } else if (mode == "pxm") {
    bool compress = true;
    for (int i = 4; i < argc; ++i) {
      if (!std::strcmp(argv[i], "--store")) compress = false;
      else return Usage();
    }
    IndexedImage image;
    if (!ReadIndexedPng(in.data(), in.size(), image)) {
      std::fprintf(stderr, "qvpic: %s is not a palette PNG\n", argv[2]);
      return 1;
    }
    // Rounds the row length up to a multiple of 4: a width of 5 gives 8, a width of 8 stays 8.
    size_t stride = (static_cast<size_t>(image.width) + 3) / 4 * 4;
    // Starts as zeros, so the filler bytes at the row ends have a fixed value.
    std::vector<uint8_t> padded(stride * image.height, 0);
    // Rows are copied singly because the source has no filler: at width 5, row 2 moves from index
    // 10 to index 16.
    for (int32_t y = 0; y < image.height; ++y)
      std::memcpy(&padded[y * stride], &image.indices[static_cast<size_t>(y) * image.width], image.width);
    out = WritePxm(image.width, image.height, image.palette.data(), padded.data(), compress);
  } else {
    return Usage();
  }
  // Errors in the options or the input return earlier, so they leave an existing output file
  // alone.
  if (!WriteFile(argv[3], out)) {
    std::fprintf(stderr, "qvpic: cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}
