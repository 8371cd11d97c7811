// Game file names on the host: game data and settings name files in Shift-JIS, with '\\'
// separators and without regard to case; these functions map such names onto real host paths.
#pragma once

#include <string>
#include <string_view>

enum class HostEntryKind { missing, file, folder };

// '\\' becomes '/', except a 0x5C that is the trail byte of a Shift-JIS character (表 = 95 5C).
std::string ConvertSeparators(std::string_view sjisPath);

// True for a name taken from a script or a save file that must not be used: absolute, holding
// ':' (a drive or stream), or climbing out with a ".." component.
bool IsRefusedGameName(std::string_view sjisName);

// Resolves a game path (relative to the current folder, or absolute) to an existing host path.
// Each component matches case-insensitively (ASCII letters only, never a Shift-JIS trail byte);
// an on-disk UTF-8 name also matches the CP932 form that the game uses. Folders are indexed once
// and indexed again only after a miss in a folder that has changed.
HostEntryKind FindHostPath(std::string_view sjisPath, std::string* hostPath);

// Looks a single name up in an already resolved host folder. With `anyExtension` the name has no
// extension and the first entry named "name" or "name.<anything>" in folded order is taken, as a
// "name.*" search would.
HostEntryKind FindInHostFolder(const std::string& hostFolder, std::string_view sjisName,
                               bool anyExtension, std::string* hostPath);

// Indexes an already resolved host folder now, so that lookups in it need no scan later.
void IndexHostFolder(const std::string& hostFolder);

// The host path at which a file of that game path is opened or created: an existing match, else
// the resolved folder plus the last component as UTF-8. False when the folder does not exist.
bool MakeHostPathForCreate(std::string_view sjisPath, std::string* hostPath);
