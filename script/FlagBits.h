// A bit array of flags with 100 condition patterns; the engine keeps two, the script flags and
// the message flags.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CScriptBlockFile;

class CFlagBits {
 public:
  static constexpr int32_t kDefaultBits = 2048;
  static constexpr int kPatternCount = 100;

  CFlagBits();

  // New zero-filled array of `bits` bits keeping the bytes both have; false (unchanged) on failure.
  bool Resize(int32_t bits);
  void Clear();
  int32_t GetBitCount() const { return m_bitCount; }
  int32_t GetByteCount() const { return int32_t(m_bits.size()); }
  const uint8_t* GetBytes() const { return m_bits.data(); }
  uint8_t* GetBytes() { return m_bits.data(); }

  // op 0 clears, 1 sets, 2 toggles, others leave the bit; false only for an invalid index.
  bool SetBit(int64_t index, int op);
  // first > last → true; otherwise stops with false at the first invalid index.
  bool SetRange(int64_t first, int64_t last, int op);
  bool GetBit(int64_t index) const;
  void CopyRange(int64_t source, int64_t destination, int64_t count);

  void DefinePattern(int k, const uint8_t* data, uint32_t length);
  // Mode 0: all masked bits set; 1: all clear; 2 (and above 3): any set; 3: any clear.
  bool TestPattern(int k, int mode) const;
  bool HasPattern(int k) const { return k >= 0 && k < kPatternCount && m_hasPattern[k]; }

  // Flag range blocks: u32 count c, then c bits, least significant first.
  bool WriteRange(CScriptBlockFile& file, int32_t first, int32_t last) const;
  bool ReadRange(CScriptBlockFile& file, int32_t first, int32_t last);
  bool ReadRangeAt(CScriptBlockFile& file, int32_t first, int32_t last, int32_t bitOffset);
  bool UpdateRangeInFile(CScriptBlockFile& file, int32_t first, int32_t last,
                         int32_t bitOffset) const;

 private:
  bool IsValid(int64_t index) const { return index >= 0 && index < m_bitCount; }
  // Clips first and last to the array; the length is 0 when nothing remains.
  void ClipRange(int32_t first, int32_t last, int32_t& firstOut, int32_t& lengthOut) const;
  uint8_t GetByte(int64_t index) const {
    return index >= 0 && index < int64_t(m_bits.size()) ? m_bits[size_t(index)] : 0;
  }
  bool ReadStoredWindow(CScriptBlockFile& file, int32_t first, int32_t last, int32_t bitOffset,
                        int32_t& f, int32_t& n, uint32_t& skip, std::vector<uint8_t>& bytes) const;

  std::vector<uint8_t> m_bits;
  int32_t m_bitCount = 0;
  std::vector<uint8_t> m_patterns[kPatternCount];
  bool m_hasPattern[kPatternCount] = {};
};
