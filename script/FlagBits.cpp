// Flag bits, condition patterns and the flag range block.
#include "script/FlagBits.h"

#include <algorithm>
#include <new>

#include "platform/ByteOrder.h"
#include "script/ScriptBlockFile.h"

// Packs numbered flags eight to a byte, lowest bit first, and tests, copies, saves and reloads
// them. GetBit and SetBit check the index first, so one outside the array reads as false and
// changes nothing. TestPattern compares stored mask lists with the flag bytes. The file methods
// clip the requested range to the array, then exchange its bits with a block whose count must be
// at the file's current position.
CFlagBits::CFlagBits() { Resize(kDefaultBits); }

bool CFlagBits::Resize(int32_t bits) {
  if (bits < 1) return false;
  try {
    // Building the new array aside and swapping it in leaves the old flags and count intact when
    // allocation fails. 9 bits need (9 - 1) / 8 + 1 = 2 bytes.
    std::vector<uint8_t> bytes(size_t((bits - 1) / 8 + 1), 0);
    std::copy_n(m_bits.begin(), std::min(m_bits.size(), bytes.size()), bytes.begin());
    m_bits.swap(bytes);
  } catch (const std::bad_alloc&) {
    return false;
  }
  m_bitCount = bits;
  return true;
}

// Swapping with an empty vector also releases the memory, which clear() need not do. With the
// count at 0, every index is invalid until the next Resize.
void CFlagBits::Clear() {
  std::vector<uint8_t>().swap(m_bits);
  m_bitCount = 0;
  for (int k = 0; k < kPatternCount; ++k) {
    std::vector<uint8_t>().swap(m_patterns[k]);
    m_hasPattern[k] = false;
  }
}

bool CFlagBits::SetBit(int64_t index, int op) {
  if (!IsValid(index)) return false;
  uint8_t& byte = m_bits[size_t(index / 8)];
  uint8_t mask = uint8_t(1u << (index % 8));
  if (op == 0) byte &= uint8_t(~mask);
  else if (op == 1) byte |= mask;
  else if (op == 2) byte ^= mask;
  return true;
}

// Bits changed before an invalid index stay changed.
bool CFlagBits::SetRange(int64_t first, int64_t last, int op) {
  for (int64_t i = first; i <= last; ++i)
    if (!SetBit(i, op)) return false;
  return true;
}

bool CFlagBits::GetBit(int64_t index) const {
  return IsValid(index) && (m_bits[size_t(index / 8)] >> (index % 8) & 1);
}

void CFlagBits::CopyRange(int64_t source, int64_t destination, int64_t count) {
  if (count <= 0 || !IsValid(source) || !IsValid(source + count - 1) || !IsValid(destination) ||
      !IsValid(destination + count - 1))
    return;
  // Overlapping ranges need the right direction: copying bits 0-2 to 1-3 from the bottom would
  // spread bit 0 over all three.
  if (source < destination) {
    for (int64_t i = count - 1; i >= 0; --i) SetBit(destination + i, GetBit(source + i));
  } else {
    for (int64_t i = 0; i < count; ++i) SetBit(destination + i, GetBit(source + i));
  }
}

void CFlagBits::DefinePattern(int k, const uint8_t* data, uint32_t length) {
  if (k < 0 || k >= kPatternCount) return;
  m_patterns[k].assign(data, data + length);
  m_hasPattern[k] = true;
}

// Each record is a 16-bit byte index, a 16-bit length and that many masks; 0xFF where a record
// would start ends the list. The first mismatch settles the answer. With mask 0x05 and flag byte
// 0x04, modes 0 and 1 fail while 2 and 3 succeed. A defined but empty pattern gives true in modes
// 0 and 1, an undefined one false in every mode.
bool CFlagBits::TestPattern(int k, int mode) const {
  if (!HasPattern(k)) return false;
  const std::vector<uint8_t>& p = m_patterns[k];
  bool expectMask = mode == 0 || mode == 3;
  bool anyMode = mode >= 2;
  size_t at = 0;
  // Records are read only while they fit in the stored pattern; a cut-off record ends it.
  while (at + 4 <= p.size() && p[at] != 0xFF) {
    uint32_t byteIndex = ReadLe16(&p[at]);
    uint32_t n = ReadLe16(&p[at + 2]);
    at += 4;
    for (uint32_t m = 0; m < n && at < p.size(); ++m, ++at) {
      uint8_t mask = p[at];
      uint8_t expected = expectMask ? mask : 0;
      // Flag bytes past the array count as 0.
      if ((GetByte(int64_t(byteIndex) + m) & mask) != expected) return anyMode;
    }
  }
  return !anyMode;
}

void CFlagBits::ClipRange(int32_t first, int32_t last, int32_t& firstOut,
                          int32_t& lengthOut) const {
  // With 2048 bits, 2040 to 3000 becomes start 2040, length 8. An empty array makes both ends -1,
  // which gives length 0.
  int64_t f = std::min<int64_t>(first, m_bitCount - 1);
  int64_t l = std::min<int64_t>(last, m_bitCount - 1);
  if (f < 0) f = 0;  // a negative start would address bits before the array
  firstOut = int32_t(f);
  lengthOut = int32_t(std::max<int64_t>(l - f + 1, 0));
}

bool CFlagBits::WriteRange(CScriptBlockFile& file, int32_t first, int32_t last) const {
  int32_t f, n;
  ClipRange(first, last, f, n);
  std::vector<uint8_t> bytes(4 + (size_t(n) + 7) / 8, 0);
  WriteLe32(bytes.data(), uint32_t(n));
  // Stored bits are numbered from the start of the range, so flag f lands in bit 0 whatever its
  // own position in a byte.
  for (int32_t i = 0; i < n; ++i)
    if (GetBit(f + i)) bytes[4 + size_t(i) / 8] |= uint8_t(1u << (i % 8));
  return file.Write(bytes.data(), uint32_t(bytes.size()));
}

bool CFlagBits::ReadRange(CScriptBlockFile& file, int32_t first, int32_t last) {
  int32_t f, length;
  ClipRange(first, last, f, length);
  uint32_t c;
  if (!ReadU32(file, c)) return false;
  int32_t n = std::min<int32_t>(std::max<int32_t>(int32_t(c), 0), length);
  std::vector<uint8_t> bytes((size_t(n) + 7) / 8, 0);
  // All reading is done before the first flag changes, so a failed read leaves the flags as they
  // were.
  if (!file.Read(bytes.data(), uint32_t(bytes.size()))) return false;
  for (int32_t i = 0; i < n; ++i) SetBit(f + i, bytes[size_t(i) / 8] >> (i % 8) & 1);
  // A block shorter than the range clears the rest: 16 stored bits read into 24 flags clear the
  // last 8.
  for (int32_t i = n; i < length; ++i) SetBit(f + i, 0);
  return true;
}

bool CFlagBits::ReadStoredWindow(CScriptBlockFile& file, int32_t first, int32_t last,
                                 int32_t bitOffset, int32_t& f, int32_t& n, uint32_t& skip,
                                 std::vector<uint8_t>& bytes) const {
  if (bitOffset < 0) return false;
  int32_t length;
  ClipRange(first, last, f, length);
  uint32_t c;
  if (!ReadU32(file, c)) return false;
  n = std::min<int32_t>(std::max<int32_t>(int32_t(c), 0), length);
  // Counts the bytes from the one holding bitOffset to the one holding the last wanted bit. For n
  // = 10 and bitOffset = 13 that is 30 / 8 - 13 / 8 = 2 bytes, after skipping 1.
  int64_t k = (int64_t(n) + bitOffset + 7) / 8 - bitOffset / 8;
  if (k < 1) return false;
  skip = uint32_t(bitOffset / 8);
  if (!file.Seek(file.GetPosition() + skip)) return false;
  bytes.assign(size_t(k), 0);
  return file.Read(bytes.data(), uint32_t(k));
}

bool CFlagBits::ReadRangeAt(CScriptBlockFile& file, int32_t first, int32_t last,
                            int32_t bitOffset) {
  int32_t f, n;
  uint32_t skip;
  std::vector<uint8_t> bytes;
  if (!ReadStoredWindow(file, first, last, bitOffset, f, n, skip, bytes)) return false;
  int32_t shift = bitOffset % 8;
  // Unlike ReadRange, flags beyond n keep their values.
  for (int32_t i = 0; i < n; ++i) {
    int32_t b = shift + i;
    SetBit(f + i, bytes[size_t(b / 8)] >> (b % 8) & 1);
  }
  return true;
}

bool CFlagBits::UpdateRangeInFile(CScriptBlockFile& file, int32_t first, int32_t last,
                                  int32_t bitOffset) const {
  uint32_t start = file.GetPosition();
  int32_t f, n;
  uint32_t skip;
  std::vector<uint8_t> bytes;
  // The bytes are read first because the outer ones may also hold bits outside the range, which
  // must go back unchanged.
  if (!ReadStoredWindow(file, first, last, bitOffset, f, n, skip, bytes)) return false;
  int32_t shift = bitOffset % 8;
  for (int32_t i = 0; i < n; ++i) {
    int32_t b = shift + i;
    uint8_t mask = uint8_t(1u << (b % 8));
    if (GetBit(f + i)) bytes[size_t(b / 8)] |= mask;
    else bytes[size_t(b / 8)] &= uint8_t(~mask);
  }
  // Returns to the first byte read, past the 4-byte count, which is not rewritten.
  if (!file.Seek(start + 4 + skip)) return false;
  return file.Write(bytes.data(), uint32_t(bytes.size()));
}
