// Read-message sets and their save-file block.
#include "script/ReadFlagSets.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/ShiftJis.h"
#include "script/ScriptBlockFile.h"

namespace {

// A character's place in the system's case-insensitive order: punctuation, then digits, then
// letters of either case, then everything beyond ASCII, each group by its (upper-case) code.
uint32_t SortWeight(uint8_t c) {
  if (c >= 'a' && c <= 'z') c = uint8_t(c - 32);
  uint32_t group = c >= 0x80 ? 3 : (c >= 'A' && c <= 'Z') ? 2 : (c >= '0' && c <= '9') ? 1 : 0;
  return group << 8 | c;
}

}  // namespace

int CReadFlagSets::CompareNames(const std::string& a, const std::string& b) {
  size_t n = std::min(a.size(), b.size());
  bool trail = false;  // the byte after a Shift-JIS lead byte is never a letter
  for (size_t i = 0; i < n; ++i) {
    uint8_t x = uint8_t(a[i]), y = uint8_t(b[i]);
    uint32_t wx = trail ? x : SortWeight(x), wy = trail ? y : SortWeight(y);
    if (wx != wy) return wx < wy ? -1 : 1;
    trail = !trail && IsShiftJisLeadByte(x);
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool CReadFlagSets::Find(const std::string& name, size_t& index) const {
  size_t lo = 0, hi = m_sets.size();
  while (lo < hi) {
    size_t mid = (lo + hi) / 2;
    int c = CompareNames(m_sets[mid]->name, name);
    if (c == 0) {
      index = mid;
      return true;
    }
    if (c < 0) lo = mid + 1;
    else hi = mid;
  }
  index = lo;
  return false;
}

bool CReadFlagSets::Select(const std::string& name, uint32_t bits) {
  if (bits == 0) return true;
  bits = std::min(bits, kMaxBits);
  // Sets are stored under at most 20 bytes of their name; a longer name finds its set again.
  std::string key = name.substr(0, kNameSize);
  size_t index;
  if (Find(key, index)) {
    m_current = m_sets[index].get();
    return m_current->bitCount >= bits || GrowCurrent(bits);
  }
  return AddSet(index, key, bits) && RebuildIndex();
}

bool CReadFlagSets::AddSet(size_t position, const std::string& name, uint32_t bits) {
  try {
    auto node = std::make_unique<ReadSetNode>();
    node->name = name.substr(0, kNameSize);
    node->byteCount = BytesForBits(std::min(bits, kMaxBits));
    node->bitCount = node->byteCount * 8;
    node->bits.assign(node->byteCount, 0);
    ReadSetNode* added = node.get();
    m_sets.insert(m_sets.begin() + ptrdiff_t(std::min(position, m_sets.size())), std::move(node));
    m_current = added;  // only once the list owns it: a failed insert frees the node
  } catch (const std::bad_alloc&) {
    m_current = nullptr;  // the marks of this scenario must not land in another set
    return false;
  }
  return true;
}

bool CReadFlagSets::GrowCurrent(uint32_t bits) {
  if (!m_current) return false;
  uint32_t bytes = BytesForBits(std::min(bits, kMaxBits));
  if (bytes <= m_current->byteCount) return true;
  try {
    m_current->bits.resize(bytes, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  m_current->byteCount = bytes;
  m_current->bitCount = bytes * 8;
  return true;
}

bool CReadFlagSets::RebuildIndex() {
  // Sets read from a file keep their stored order when it is already ours; a block written in
  // another order is sorted so that the halving search still finds every set.
  std::stable_sort(m_sets.begin(), m_sets.end(), [](const auto& a, const auto& b) {
    return CompareNames(a->name, b->name) < 0;
  });
  return true;
}

bool CReadFlagSets::TestCurrentBit(uint32_t n) const {
  if (!m_current || n >= m_current->bitCount) return false;
  return m_current->bits[(n / 32) * 4 + (n % 32) / 8] >> (n % 8) & 1;
}

void CReadFlagSets::SetCurrentBit(uint32_t n) {
  if (!m_current || n >= m_current->bitCount) return;
  m_current->bits[(n / 32) * 4 + (n % 32) / 8] |= uint8_t(1u << (n % 8));
}

uint32_t CReadFlagSets::GetSaveSize() const {
  uint64_t size = 8 + uint64_t(kRecordSize) * m_sets.size();
  for (const auto& s : m_sets) size += s->byteCount;
  return uint32_t(std::min<uint64_t>(size, 0xFFFFFFFFu));
}

bool CReadFlagSets::WriteToFile(CScriptBlockFile& file, uint32_t offset) const {
  std::vector<uint8_t> block(GetSaveSize(), 0);
  WriteLe32(&block[0], uint32_t(block.size()));
  WriteLe32(&block[4], uint32_t(m_sets.size()));
  uint32_t data = 8 + kRecordSize * uint32_t(m_sets.size());
  for (size_t i = 0; i < m_sets.size(); ++i) {
    const ReadSetNode& s = *m_sets[i];
    uint8_t* rec = &block[8 + kRecordSize * i];
    std::memcpy(rec, s.name.data(), std::min<size_t>(s.name.size(), kNameSize));
    WriteLe32(rec + 20, s.byteCount);
    WriteLe32(rec + 24, data);
    std::copy(s.bits.begin(), s.bits.end(), block.begin() + data);
    data += s.byteCount;
  }
  return file.Seek(offset) && file.Write(block.data(), uint32_t(block.size()));
}

bool CReadFlagSets::ReadFromFile(CScriptBlockFile& file, uint32_t offset) {
  Clear();
  uint32_t total;
  if (!file.Seek(offset) || !ReadU32(file, total) || total < 8) return false;
  // The stored size must fit in the file before a block that size is allocated.
  if (offset > file.GetSize() || total > file.GetSize() - offset) return false;
  std::vector<uint8_t> block;
  try {
    block.resize(total);
  } catch (const std::bad_alloc&) {
    return false;
  }
  WriteLe32(block.data(), total);
  if (!file.Read(block.data() + 4, total - 4)) return false;
  uint32_t count = ReadLe32(&block[4]);
  if (count > (total - 8) / kRecordSize) return false;
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* rec = &block[8 + size_t(kRecordSize) * i];
    uint32_t bytes = ReadLe32(rec + 20);
    uint32_t at = ReadLe32(rec + 24);
    // A record whose bits lie outside the block, or are larger than any scenario needs, ends
    // the read; the sets read so far stay.
    if (at > total || bytes > total - at || bytes > kMaxBits / 8) break;
    size_t nameLength = 0;
    while (nameLength < kNameSize && rec[nameLength]) ++nameLength;
    try {
      auto node = std::make_unique<ReadSetNode>();
      node->name.assign(reinterpret_cast<const char*>(rec), nameLength);
      node->byteCount = bytes;
      node->bitCount = bytes * 8;
      node->bits.assign(block.begin() + at, block.begin() + at + bytes);
      m_sets.push_back(std::move(node));
    } catch (const std::bad_alloc&) {
      break;
    }
  }
  RebuildIndex();
  m_current = nullptr;
  return m_sets.size() == count;
}

void CReadFlagSets::Clear() {
  m_sets.clear();
  m_current = nullptr;
}
