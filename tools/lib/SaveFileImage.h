// A save file as bytes, for tools and tests: build one with blocks in chosen entries, or read one
// back and look at its header, options, directory and blocks. Layout as the engine's CSaveFile.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "files/SaveFile.h"

class CSaveFileImage {
 public:
  // A fresh image: the header of a newly created save file, an empty directory, no data.
  CSaveFileImage();

  // Appends a block at the end of the file and points the entry at it.
  void AppendEntry(uint32_t entry, const std::vector<uint8_t>& block, uint32_t kind);
  // The entry's block, cut to the bytes the image holds; empty for an absent entry.
  std::vector<uint8_t> GetEntry(uint32_t entry) const;

  std::vector<uint8_t> Encode() const;
  // False for fewer than the 7440 bytes of header and directory.
  bool Decode(const std::vector<uint8_t>& bytes);
  bool WriteToFile(const std::string& path) const;
  bool ReadFromFile(const std::string& path);

  SaveFileHeader m_header;
  SaveDirEntry m_directory[kSaveDirEntryCount];
  std::vector<uint8_t> m_data;  // the file's bytes from offset 7440 on
};
