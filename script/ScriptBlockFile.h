// A positioned byte file that the flag, variable and read-set blocks are read from and written
// to (the save file in the program, memory in tests).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/ByteOrder.h"

class CScriptBlockFile {
 public:
  virtual ~CScriptBlockFile() = default;
  // Reads exactly `size` bytes at the position and advances it; false on a short read.
  virtual bool Read(uint8_t* data, uint32_t size) = 0;
  virtual bool Write(const uint8_t* data, uint32_t size) = 0;
  virtual bool Seek(uint32_t position) = 0;
  virtual uint32_t GetPosition() const = 0;
  // Size of the whole file, so that sizes stored in it can be checked before anything is
  // allocated for them.
  virtual uint32_t GetSize() const = 0;
};

// The file as a growable block of memory.
class CMemoryBlockFile : public CScriptBlockFile {
 public:
  std::vector<uint8_t> m_bytes;
  uint32_t m_position = 0;

  bool Read(uint8_t* data, uint32_t size) override;
  bool Write(const uint8_t* data, uint32_t size) override;
  bool Seek(uint32_t position) override;
  uint32_t GetPosition() const override { return m_position; }
  uint32_t GetSize() const override { return uint32_t(m_bytes.size()); }
};

bool ReadU32(CScriptBlockFile& file, uint32_t& value);
bool WriteU32(CScriptBlockFile& file, uint32_t value);
