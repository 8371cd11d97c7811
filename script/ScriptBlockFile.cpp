// Memory block file and the little-endian word helpers.
#include "script/ScriptBlockFile.h"

#include <cstring>

// Reads and writes share one position in a growing byte vector. A read that does not fit changes
// neither the data nor the position. Seek may go past the end: reads there fail, while a write
// fills the gap with zeros.
bool CMemoryBlockFile::Read(uint8_t* data, uint32_t size) {
  if (m_position > m_bytes.size() || m_bytes.size() - m_position < size) return false;
  if (size) std::memcpy(data, m_bytes.data() + m_position, size);
  m_position += size;
  return true;
}

bool CMemoryBlockFile::Write(const uint8_t* data, uint32_t size) {
  // Summed in 64 bits so that an end beyond 32 bits is refused instead of wrapping.
  uint64_t end = uint64_t(m_position) + size;
  if (end > 0xFFFFFFFFu) return false;
  if (end > m_bytes.size()) m_bytes.resize(end);
  if (size) std::memcpy(m_bytes.data() + m_position, data, size);
  m_position = uint32_t(end);
  return true;
}

bool CMemoryBlockFile::Seek(uint32_t position) {
  m_position = position;
  return true;
}

bool ReadU32(CScriptBlockFile& file, uint32_t& value) {
  uint8_t b[4];
  if (!file.Read(b, 4)) return false;
  value = ReadLe32(b);
  return true;
}

bool WriteU32(CScriptBlockFile& file, uint32_t value) {
  uint8_t b[4];
  WriteLe32(b, value);
  return file.Write(b, 4);
}
