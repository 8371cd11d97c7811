// Script variables and value operands.
#include "script/ScriptVars.h"

#include <algorithm>
#include <new>

#include "script/ScriptBlockFile.h"

int32_t ScriptValueWord::Resolve(const CScriptVars& vars, CScriptRandom& random) const {
  int32_t n = GetNumber();
  // The variable is looked up before the random step, so with both bits set its value becomes the
  // range.
  if (IsVariable()) n = vars.Get(n);
  // Zero stays zero, which also keeps the modulo below from dividing by 0.
  if (IsRandom() && n != 0) {
    // |n| as 64 bits, so a variable holding INT_MIN gives a range too.
    int64_t wide = n;
    uint64_t range = uint64_t(wide < 0 ? -wide : wide);
    // The remainder takes the sign of n: for n = -5 a draw of 13 gives 3 and so -3, and results
    // lie in -4 to 0.
    int64_t r = int64_t(random.Next() % range);
    n = int32_t(wide < 0 ? -r : r);
  }
  return n;
}

CScriptVars::CScriptVars() : m_values(kDefaultCount, 0) {}

bool CScriptVars::Resize(int32_t count) {
  // A negative count would turn into a huge size in the cast below.
  if (count < 0) return false;
  try {
    // The new array is built aside and swapped in last, so a failed allocation leaves the old
    // values in place.
    std::vector<int32_t> values(size_t(count), 0);
    std::copy_n(m_values.begin(), std::min(m_values.size(), values.size()), values.begin());
    m_values.swap(values);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// Swapping with an empty vector releases the memory, which clear() need not do. Afterwards each
// Get gives 0 and each Set is ignored.
void CScriptVars::Free() { std::vector<int32_t>().swap(m_values); }

void CScriptVars::Set(int64_t index, int32_t value) {
  if (IsValid(index)) m_values[size_t(index)] = value;
}

int32_t CScriptVars::Get(int64_t index) const {
  return IsValid(index) ? m_values[size_t(index)] : 0;
}

void CScriptVars::Increment(int64_t index) {
  // Added as unsigned, so 2147483647 wraps to -2147483648 without signed overflow.
  if (IsValid(index)) m_values[size_t(index)] = int32_t(uint32_t(m_values[size_t(index)]) + 1u);
}

void CScriptVars::Decrement(int64_t index) {
  if (IsValid(index)) m_values[size_t(index)] = int32_t(uint32_t(m_values[size_t(index)]) - 1u);
}

void CScriptVars::Fill(int64_t first, int64_t count, int32_t value) {
  // first = -2 with count = 5 ends at 3 and so fills indices 0, 1 and 2: the part below zero is
  // cut off, not shifted.
  int64_t end = std::min<int64_t>(first + count, GetCount());
  for (int64_t i = std::max<int64_t>(first, 0); i < end; ++i) m_values[size_t(i)] = value;
}

void CScriptVars::Move(int64_t source, int64_t destination, int64_t count) {
  // All or nothing, unlike Fill: one index outside the array and no value moves.
  if (count <= 0 || !IsValid(source) || !IsValid(source + count - 1) || !IsValid(destination) ||
      !IsValid(destination + count - 1))
    return;
  auto from = m_values.begin() + source;
  // Moving up, the copy starts at the top end. With source 0, destination 1 and count 3, a forward
  // copy would overwrite value 1 before reading it.
  if (source < destination)
    std::copy_backward(from, from + count, m_values.begin() + destination + count);
  else
    std::copy(from, from + count, m_values.begin() + destination);
}

int32_t CScriptVars::ResolveOperand(uint32_t word, CScriptRandom& random) const {
  return ScriptValueWord{word}.Resolve(*this, random);
}

// No count is written, so ReadAll works just on an array already resized to the saved length.
bool CScriptVars::WriteAll(CScriptBlockFile& file) const {
  std::vector<uint8_t> bytes(m_values.size() * 4);
  for (size_t i = 0; i < m_values.size(); ++i) WriteLe32(&bytes[i * 4], uint32_t(m_values[i]));
  return file.Write(bytes.data(), uint32_t(bytes.size()));
}

bool CScriptVars::ReadAll(CScriptBlockFile& file) {
  std::vector<uint8_t> bytes(m_values.size() * 4);
  // Read into a buffer first, so a failed read leaves the variables as they were.
  if (!file.Read(bytes.data(), uint32_t(bytes.size()))) return false;
  for (size_t i = 0; i < m_values.size(); ++i) m_values[i] = int32_t(ReadLe32(&bytes[i * 4]));
  return true;
}

bool CScriptVars::ClipRange(CScriptBlockFile& file, int32_t first, int32_t last, int32_t stored,
                            int32_t& firstOut, int32_t& countOut) const {
  uint32_t storedCount;
  if (stored < 0 || m_values.empty() || !ReadU32(file, storedCount)) return false;
  int64_t f = std::min<int64_t>(std::max(first, 0), GetCount() - 1);
  int64_t l = std::min<int64_t>(last, GetCount() - 1);
  // For 100 variables, first 10, last 19, a stored count of 8 and stored = 2, this gives min(8,
  // 10) = 8 and the next step 8 - 2 = 6: variables 10-15, from 8 bytes past the count word. A
  // negative stored count acts as 0.
  int64_t n = std::min<int64_t>(std::max<int64_t>(int32_t(storedCount), 0), l - f + 1);
  // The range must stay inside the stored block.
  n = std::min<int64_t>(n, int64_t(std::max<int32_t>(int32_t(storedCount), 0)) - stored);
  // An empty range is reported as failure, so WriteRange and ReadRange return false for it without
  // transferring data.
  if (n <= 0) return false;
  uint64_t at = uint64_t(file.GetPosition()) + uint64_t(stored) * 4;  // a stored count may be huge
  if (at > 0xFFFFFFFFu || !file.Seek(uint32_t(at))) return false;
  firstOut = int32_t(f);
  countOut = int32_t(n);
  return true;
}

bool CScriptVars::WriteRange(CScriptBlockFile& file, int32_t first, int32_t last,
                             int32_t stored) const {
  int32_t f, n;
  if (!ClipRange(file, first, last, stored, f, n)) return false;
  std::vector<uint8_t> bytes(size_t(n) * 4);
  for (int32_t i = 0; i < n; ++i) WriteLe32(&bytes[size_t(i) * 4], uint32_t(m_values[size_t(f + i)]));
  return file.Write(bytes.data(), uint32_t(bytes.size()));
}

bool CScriptVars::ReadRange(CScriptBlockFile& file, int32_t first, int32_t last, int32_t stored) {
  int32_t f, n;
  if (!ClipRange(file, first, last, stored, f, n)) return false;
  std::vector<uint8_t> bytes(size_t(n) * 4);
  if (!file.Read(bytes.data(), uint32_t(bytes.size()))) return false;
  // Reached after the whole range has been read, so a short file changes no variable.
  for (int32_t i = 0; i < n; ++i) m_values[size_t(f + i)] = int32_t(ReadLe32(&bytes[size_t(i) * 4]));
  return true;
}
