// sample_game: writes the sample game (pictures drawn in code, START from its source) into a
// folder the engine can play.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/lib/PackWriter.h"
#include "tools/lib/SampleGame.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: sample_game OUT_FOLDER START.qss\n");
    return 2;
  }
  std::vector<uint8_t> source;
  if (!ReadBytesFromFile(argv[2], &source)) {
    std::fprintf(stderr, "sample_game: cannot read %s\n", argv[2]);
    return 1;
  }
  std::string error;
  if (!WriteSampleGame(argv[1], std::string(source.begin(), source.end()), &error)) {
    std::fprintf(stderr, "sample_game: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
