/*
 * Edits a private copy of the save file: the constructor snapshots header, directory and bytes,
 * and the edit methods change only that copy. Commit encodes the header and directory over the
 * front of the bytes and passes the whole buffer to the container. If loading failed, every edit
 * and Commit returns false.
 */
#include "files/SaveFileEdit.h"

#include <cstring>
#include <new>

CSaveFileEdit::CSaveFileEdit(CSaveFile& file) : m_file(file) {
  m_header = file.m_header;
  std::memcpy(m_directory, file.m_directory, sizeof m_directory);
  m_ready = file.ReadContents(m_bytes);
  // A file shorter than its header and directory gets them whole at Commit.
  if (m_ready && m_bytes.size() < kSaveFirstDataOffset) {
    try {
      m_bytes.resize(kSaveFirstDataOffset, 0);
    } catch (const std::bad_alloc&) {
      m_ready = false;
    }
  }
}

bool CSaveFileEdit::ResizeEntry(uint32_t entry, uint32_t newSize) {
  if (!m_ready || entry >= kSaveDirEntryCount) return false;
  SaveDirEntry& e = m_directory[entry];
  if (e.size >= newSize) return true;
  // Widened to 64 bits so that a corrupt offset and size cannot wrap past the bounds check below.
  const uint64_t end = uint64_t{e.offset} + e.size;
  const uint32_t growth = newSize - e.size;
  if (e.offset < kSaveFirstDataOffset || end > m_bytes.size()) return false;
  if (m_bytes.size() + growth > UINT32_MAX) return false;
  try {
    // The tail moves back; the bytes it leaves keep their old contents, as on disk.
    const size_t oldSize = m_bytes.size();
    m_bytes.resize(oldSize + growth);
    // Source and destination overlap when the tail is longer than the growth, hence memmove.
    std::memmove(m_bytes.data() + end + growth, m_bytes.data() + end, oldSize - end);
  } catch (const std::bad_alloc&) {
    return false;
  }
  // Growing a block at 7440 from 100 to 150 bytes gives end 7540 and growth 50, so an entry at
  // 7540 moves to 7590. Offset 0 marks an absent entry and must stay 0.
  for (uint32_t i = 0; i < kSaveDirEntryCount; ++i)
    if (i != entry && m_directory[i].offset != 0 && m_directory[i].offset >= end)
      m_directory[i].offset += growth;
  e.size = newSize;
  return true;
}

bool CSaveFileEdit::AppendEntry(uint32_t entry, uint32_t size, uint32_t kind) {
  if (!m_ready || entry >= kSaveDirEntryCount) return false;
  const uint32_t at = GetSize();
  if (uint64_t{at} + size > UINT32_MAX) return false;
  try {
    m_bytes.resize(size_t{at} + size, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  // Set only after the resize succeeds, so a failed allocation leaves the entry's old block in
  // force.
  m_directory[entry].offset = at;
  m_directory[entry].size = size;
  m_directory[entry].kind = kind;
  return true;
}

bool CSaveFileEdit::WriteAt(uint32_t offset, const uint8_t* data, uint32_t size) {
  if (!m_ready || offset < kSaveFirstDataOffset || uint64_t{offset} + size > UINT32_MAX)
    return false;
  try {
    if (offset + size > m_bytes.size()) m_bytes.resize(size_t{offset} + size, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (size) std::memcpy(m_bytes.data() + offset, data, size);
  return true;
}

bool CSaveFileEdit::Commit() {
  if (!m_ready) return false;
  EncodeSaveFileHeader(m_header, m_bytes.data());
  EncodeSaveDirectory(m_directory, m_bytes.data() + kSaveHeaderSize);
  return m_file.ReplaceContents(m_bytes);
}
