// The program folder: the game folder named on the command line stands where the executable's
// own folder stood, so the setup file, save file and data folders are found there.
#pragma once

#include <string>

// Sets the game folder (relative names are taken from the current folder). Returns false when
// it is not an existing folder.
bool SetProgramFolderPath(const std::string& folder);
// The game folder as an absolute path with a trailing '/'; the current folder when none is set.
std::string GetProgramFolderPath();
// Makes folder the process's current folder; false when that fails.
bool ChangeCurrentFolder(const std::string& folder);
