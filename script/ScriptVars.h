// The script's integer variables, and the 32-bit value operand that reads them.
#pragma once

#include <cstdint>
#include <vector>

#include "script/ScriptRandom.h"

class CScriptBlockFile;
class CScriptVars;

// A value operand: a signed 30-bit number in bits 0-29; bit 31 makes it a variable index whose
// value is used; bit 30 turns a non-zero result n into a random number below |n| with n's sign.
struct ScriptValueWord {
  static constexpr uint32_t kVariableBit = 0x80000000u;
  static constexpr uint32_t kRandomBit = 0x40000000u;

  uint32_t raw = 0;

  int32_t GetNumber() const {
    uint32_t v = raw & 0x3FFFFFFFu;
    if (v & 0x20000000u) v |= 0xC0000000u;
    return int32_t(v);
  }
  bool IsVariable() const { return raw & kVariableBit; }
  bool IsRandom() const { return raw & kRandomBit; }
  int32_t Resolve(const CScriptVars& vars, CScriptRandom& random) const;
};

class CScriptVars {
 public:
  static constexpr int32_t kDefaultCount = 2048;

  CScriptVars();

  // New zero-filled array keeping the first min(old, new) values; false (unchanged) on failure.
  bool Resize(int32_t count);
  void Free();
  int32_t GetCount() const { return int32_t(m_values.size()); }
  bool IsValid(int64_t index) const { return index >= 0 && index < int64_t(m_values.size()); }

  void Set(int64_t index, int32_t value);
  int32_t Get(int64_t index) const;
  void Increment(int64_t index);
  void Decrement(int64_t index);
  // Indices max(first, 0) up to min(first + count, count of variables) − 1.
  void Fill(int64_t first, int64_t count, int32_t value);
  // Only when both ranges lie inside the array; overlapping ranges move intact.
  void Move(int64_t source, int64_t destination, int64_t count);
  int32_t ResolveOperand(uint32_t word, CScriptRandom& random) const;

  // The whole array as count × 4 bytes of i32 (saved games).
  bool WriteAll(CScriptBlockFile& file) const;
  bool ReadAll(CScriptBlockFile& file);
  // A range inside a variable range block whose count word is at the file position; `stored`
  // is the index inside the block where the range starts.
  bool WriteRange(CScriptBlockFile& file, int32_t first, int32_t last, int32_t stored) const;
  bool ReadRange(CScriptBlockFile& file, int32_t first, int32_t last, int32_t stored);

 private:
  bool ClipRange(CScriptBlockFile& file, int32_t first, int32_t last, int32_t stored,
                 int32_t& firstOut, int32_t& countOut) const;

  std::vector<int32_t> m_values;
};
