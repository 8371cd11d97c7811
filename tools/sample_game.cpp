// sample_game: writes the sample game (pictures and sounds made in code, its scenarios from
// their sources) into a folder the engine can play, or a picture the game shows where it waits
// as a PPM file for screenshot comparisons.
#include <cctype>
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
  // The pictures the game shows where it waits (SampleGame.h names them).
  if (argc == 4 && !std::strcmp(argv[1], "--expected-at")) {
    std::vector<uint8_t> picture = ComputeSampleCheckpoint(argv[2]);
    if (picture.empty()) {
      std::fprintf(stderr, "sample_game: no checkpoint %s\n", argv[2]);
      return 2;
    }
    return WriteExpected(argv[3], picture);
  }
  if (argc == 2 && !std::strcmp(argv[1], "--checkpoints")) {
    for (const std::string& name : SampleCheckpoints()) std::printf("%s\n", name.c_str());
    return 0;
  }
  if (argc == 3 && !std::strcmp(argv[1], "--expected"))
    return WriteExpected(argv[2], ComputeSampleCheckpoint("dialogue"));
  if (argc == 4 && !std::strcmp(argv[1], "--expected-answer")) {
    int answer = std::atoi(argv[2]);
    if (answer < 0 || answer >= kSampleAnswers) return 2;
    return WriteExpected(argv[3], ComputeSampleCheckpoint("answer" + std::to_string(answer)));
  }
  if (argc < 3 || argv[1][0] == '-') {
    std::fprintf(stderr,
                 "usage: sample_game OUT_FOLDER SCENARIO.qss...  (one is START; several: named after their files)\n"
                 "       sample_game --checkpoints\n"
                 "       sample_game --expected-at CHECKPOINT OUT.ppm\n"
                 "       sample_game --expected OUT.ppm            (the checkpoint dialogue)\n"
                 "       sample_game --expected-answer 0|1 OUT.ppm (answer0 or answer1)\n");
    return 2;
  }
  // One scenario is START; of several, each is named after its file, without folder and
  // extension, in capitals.
  std::vector<SampleScenario> scenarios;
  for (int i = 2; i < argc; ++i) {
    std::vector<uint8_t> source;
    if (!ReadBytesFromFile(argv[i], &source)) {
      std::fprintf(stderr, "sample_game: cannot read %s\n", argv[i]);
      return 1;
    }
    std::string name = argv[i];
    if (size_t slash = name.find_last_of('/'); slash != std::string::npos) name.erase(0, slash + 1);
    if (size_t dot = name.find('.'); dot != std::string::npos) name.erase(dot);
    for (char& c : name) c = char(std::toupper(uint8_t(c)));
    if (argc == 3) name = "START";
    scenarios.push_back(SampleScenario{name, std::string(source.begin(), source.end())});
  }
  std::string error;
  if (!WriteSampleGame(argv[1], scenarios, &error)) {
    std::fprintf(stderr, "sample_game: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
