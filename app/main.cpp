// Program entry: plays the game in the folder given on the command line (default: current).
#include <cstdio>

int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  std::fprintf(stderr, "quorvane: the application shell is not built yet\n");
  return 1;
}
