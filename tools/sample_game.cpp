// sample_game: writes the sample game (pictures drawn in code, START from its source) into a
// folder the engine can play, or the picture the game ends on as a PPM file for screenshot
// comparisons.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tools/lib/PackWriter.h"
#include "tools/lib/SampleGame.h"

namespace {

int WriteExpected(const char* path, const std::vector<uint8_t>& bgrx) {
  std::string header = "P6\n800 600\n255\n";
  std::vector<uint8_t> ppm(header.begin(), header.end());
  for (size_t i = 0; i + 3 < bgrx.size(); i += 4) {
    ppm.push_back(bgrx[i + 2]);
    ppm.push_back(bgrx[i + 1]);
    ppm.push_back(bgrx[i]);
  }
  if (!WriteBytesToFile(path, ppm)) {
    std::fprintf(stderr, "sample_game: cannot write %s\n", path);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && !std::strcmp(argv[1], "--expected"))
    return WriteExpected(argv[2], ComputeSampleFinalPicture());
  if (argc == 4 && !std::strcmp(argv[1], "--expected-answer")) {
    int answer = std::atoi(argv[2]);
    if (answer < 0 || answer >= kSampleAnswers) return 2;
    return WriteExpected(argv[3], ComputeSampleAnswerPicture(answer));
  }
  if (argc != 3) {
    std::fprintf(stderr,
                 "usage: sample_game OUT_FOLDER START.qss\n"
                 "       sample_game --expected OUT.ppm\n"
                 "       sample_game --expected-answer 0|1 OUT.ppm\n");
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
