// A new version of the whole save file prepared in memory and put in place in one step, so no
// interruption leaves a block half old and half new: blocks are grown, appended and written on
// the copy, and Commit hands it to CSaveFile::ReplaceContents.
#pragma once

#include <cstdint>
#include <vector>

#include "files/SaveFile.h"

class CSaveFileEdit {
 public:
  // Copies the container's header and directory and reads the whole file; IsReady is false
  // when the file is not open or cannot be read whole.
  explicit CSaveFileEdit(CSaveFile& file);

  bool IsReady() const { return m_ready; }
  uint32_t GetSize() const { return static_cast<uint32_t>(m_bytes.size()); }

  // Grows an entry's block in place as CSaveFile::ResizeEntry does: every block at or behind
  // its end moves back by the growth (with its offset), the moved-over bytes keep their old
  // contents. Never shrinks (true). False for a block outside the data area of the file.
  bool ResizeEntry(uint32_t entry, uint32_t newSize);
  // Points the entry at `size` zero bytes appended at the end of the file.
  bool AppendEntry(uint32_t entry, uint32_t size, uint32_t kind);
  // Writes bytes at an offset, lengthening the file where they reach past its end.
  bool WriteAt(uint32_t offset, const uint8_t* data, uint32_t size);
  // The file's bytes (the header and directory there are encoded at Commit).
  const std::vector<uint8_t>& GetBytes() const { return m_bytes; }

  // Puts the edited file in place; on failure the file and the container are as they were.
  bool Commit();

  SaveFileHeader m_header;
  SaveDirEntry m_directory[kSaveDirEntryCount];

 private:
  CSaveFile& m_file;
  std::vector<uint8_t> m_bytes;
  bool m_ready = false;
};
