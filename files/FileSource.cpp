/*
 * Helpers that look for the first '.' in a name, to cut off an extension or supply one.
 */
#include "files/FileSource.h"

#include <cstring>

bool HasExtension(const char* name) {
  if (!name) return false;
  for (int i = 0; i < 260 && name[i]; ++i)
    if (name[i] == '.') return true;
  return false;
}

void CopyBaseName(char* dst, const char* src, uint32_t n) {
  // Reads at most n bytes, so src may lack a terminator, as a full 12-byte pack name does.
  for (uint32_t i = 0; i < n; ++i) {
    if (src[i] == '.' || src[i] == '\0') {
      dst[i] = '\0';
      return;
    }
    dst[i] = src[i];
  }
}

void AppendDefaultExtension(char* path, uint32_t size, const char* ext) {
  if (HasExtension(path)) return;
  size_t have = std::strlen(path);
  size_t add = std::strlen(ext);
  // The 1 is for the terminator: SAVE with .DAT needs a size of 9.
  if (have + add + 1 > size) return;
  std::memcpy(path + have, ext, add + 1);
}

void AppendDefaultExtension(std::string& path, const char* ext) {
  if (!HasExtension(path.c_str())) path += ext;
}
