// qsxasm: assembles a scenario from its text form into a .qsx file.
// Usage: qsxasm INPUT.txt OUTPUT.qsx [--sign]
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "tools/lib/QsxAssembler.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: qsxasm INPUT.txt OUTPUT.qsx [--sign]\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "qsxasm: cannot read %s\n", argv[1]);
    return 1;
  }
  std::stringstream source;
  // Reads the file whole and unchanged, as the assembler takes a single string.
  source << in.rdbuf();
  QsxImage image;
  std::string error;
  if (!AssembleQsx(source.str(), image, error)) {
    std::fprintf(stderr, "qsxasm: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  // Arguments after the output name other than --sign are ignored.
  for (int i = 3; i < argc; ++i)
    if (std::string(argv[i]) == "--sign") image.sign = true;
  std::vector<uint8_t> file = EncodeQsx(image);
  // The output is opened only after assembly has succeeded, so a faulty source leaves an existing
  // file as it was.
  std::ofstream out(argv[2], std::ios::binary);
  out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
  // This also catches a failed open, since writing to an unopened stream sets its error state.
  if (!out) {
    std::fprintf(stderr, "qsxasm: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
