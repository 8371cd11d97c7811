// The read-message sets: one bit set per scenario file, kept sorted by name, stored in the save
// file as one block.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CScriptBlockFile;

struct ReadSetNode {
  std::string name;  // scenario file name with extension, at most 20 bytes in the block
  uint32_t bitCount = 0;
  uint32_t byteCount = 0;
  std::vector<uint8_t> bits;  // 32-bit words, little-endian: bit n is bit n % 32 of word n / 32
};

class CReadFlagSets {
 public:
  static constexpr uint32_t kNameSize = 20;
  static constexpr uint32_t kRecordSize = 28;
  // Message counts come from scenario files and the save file; they are capped here instead of
  // allocating what a file says.
  static constexpr uint32_t kMaxBits = 1u << 24;

  // Selects (creating or growing as needed) the set of `name` for `bits` messages.
  bool Select(const std::string& name, uint32_t bits);
  // True when found (`index` is its position); otherwise `index` is the position it would take.
  bool Find(const std::string& name, size_t& index) const;
  bool AddSet(size_t position, const std::string& name, uint32_t bits);
  bool GrowCurrent(uint32_t bits);
  bool RebuildIndex();

  bool TestCurrentBit(uint32_t n) const;
  void SetCurrentBit(uint32_t n);

  uint32_t GetSaveSize() const;
  bool WriteToFile(CScriptBlockFile& file, uint32_t offset) const;
  bool ReadFromFile(CScriptBlockFile& file, uint32_t offset);
  void Clear();

  size_t GetCount() const { return m_sets.size(); }
  const ReadSetNode* GetSet(size_t i) const { return i < m_sets.size() ? m_sets[i].get() : nullptr; }
  const ReadSetNode* GetCurrent() const { return m_current; }

  // Case-insensitive name order (ASCII letters folded only, never a Shift-JIS trail byte):
  // punctuation before digits before letters, as the system's compare orders file names.
  static int CompareNames(const std::string& a, const std::string& b);
  static uint32_t BytesForBits(uint32_t bits) { return 4 * (bits / 32) + 4; }

 private:
  std::vector<std::unique_ptr<ReadSetNode>> m_sets;  // in name order
  ReadSetNode* m_current = nullptr;
};
