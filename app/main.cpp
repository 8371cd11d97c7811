// Program entry: plays the game in the folder given on the command line (default: current).
#include <cstdio>
#include <string>

#include "app/GameApp.h"
#include "platform/PlatformBackend.h"
#include "platform/ProgramFolder.h"
#include "platform/SdlBackend.h"

int main(int argc, char** argv) {
  std::string folder = argc > 1 ? argv[1] : ".";
  if (argc > 2) {
    std::fprintf(stderr, "usage: quorvane [GAME_FOLDER]\n");
    return 2;
  }
  if (!SetProgramFolderPath(folder)) {
    std::fprintf(stderr, "quorvane: %s is not a folder\n", folder.c_str());
    return 2;
  }
  CSdlBackend backend;
  if (!backend.Init()) return 1;
  SetPlatform(&backend);
  int result = g_theApp.Run();
  SetPlatform(nullptr);
  return result;
}
