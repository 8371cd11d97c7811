/*
 * Keeps the game folder as one process-wide string; until one is set, GetProgramFolderPath follows
 * the current folder, which ChangeCurrentFolder can move.
 */
#include "platform/ProgramFolder.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
std::string g_programFolder;

std::string WithSlash(std::string s) {
  if (s.empty() || s.back() != '/') s.push_back('/');
  return s;
}
}  // namespace

bool SetProgramFolderPath(const std::string& folder) {
  char resolved[PATH_MAX];
  if (!realpath(folder.c_str(), resolved)) return false;
  struct stat st;
  if (stat(resolved, &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  // Reached only after both checks, so a failed call keeps the folder set before.
  g_programFolder = WithSlash(resolved);
  return true;
}

std::string GetProgramFolderPath() {
  if (!g_programFolder.empty()) return g_programFolder;
  char cwd[PATH_MAX];
  if (!getcwd(cwd, sizeof cwd)) return "./";
  return WithSlash(cwd);
}

bool ChangeCurrentFolder(const std::string& folder) { return chdir(folder.c_str()) == 0; }
