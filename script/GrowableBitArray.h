// Read marks by message number (ops 163/164): a bit array that grows when a higher bit is set.
#pragma once

#include <cstdint>
#include <vector>

class CGrowableBitArray {
 public:
  // Message numbers come from scenario files; marks beyond this are not recorded rather than
  // allocating whatever a file asks for.
  static constexpr uint32_t kMaxBits = 1u << 24;

  CGrowableBitArray();
  virtual ~CGrowableBitArray();

  bool Grow(uint32_t bytes);
  bool Test(uint32_t n) const;
  void Set(uint32_t n, bool value);
  void Free();
  uint32_t GetBitCount() const { return uint32_t(m_block.size()) * 8; }

 private:
  std::vector<uint8_t> m_block;
};
