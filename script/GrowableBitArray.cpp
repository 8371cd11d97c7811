// Growable read-mark bits.
#include "script/GrowableBitArray.h"

#include <new>

// Keeps one mark per number, starting with room for 2048; numbers past the end test as false, and
// Set extends the array to reach them.
CGrowableBitArray::CGrowableBitArray() : m_block(256, 0) {}
CGrowableBitArray::~CGrowableBitArray() { Free(); }

bool CGrowableBitArray::Grow(uint32_t bytes) {
  if (uint64_t(m_block.size()) + bytes > kMaxBits / 8) return false;
  try {
    m_block.resize(m_block.size() + bytes, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool CGrowableBitArray::Test(uint32_t n) const {
  return n < GetBitCount() && (m_block[n / 8] >> (n % 8) & 1);
}

void CGrowableBitArray::Set(uint32_t n, bool value) {
  // Grows just far enough: bit 2048 in a 256-byte array asks for 1 more byte. If Grow refuses, the
  // mark is dropped.
  if (n >= GetBitCount() && !Grow(n / 8 + 1 - uint32_t(m_block.size()))) return;
  uint8_t mask = uint8_t(1u << (n % 8));
  if (value) m_block[n / 8] |= mask;
  else m_block[n / 8] &= uint8_t(~mask);
}

void CGrowableBitArray::Free() { std::vector<uint8_t>().swap(m_block); }
