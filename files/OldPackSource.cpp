#include "files/OldPackSource.h"

#include <algorithm>
#include <memory>
#include <new>
#include <numeric>

#include "platform/ByteOrder.h"

namespace {
constexpr uint32_t kRecordSize = 16;
}  // namespace

bool COldPackSource::Open(const char* path, uint8_t sequential) {
  Close();
  uint64_t fileSize = 0;
  if (!OpenPackFile(path, sequential, &fileSize)) return false;
  uint8_t lenBytes[2];
  if (m_file.ReadAt(0, lenBytes, 2) != 2) {
    Close();
    return false;
  }
  const uint32_t dirLength = ReadLe16(lenBytes);
  if (dirLength > fileSize) {
    Close();
    return false;
  }
  // Only whole records that the file holds after the length word.
  const uint32_t usable = static_cast<uint32_t>(std::min<uint64_t>(dirLength, fileSize - 2));
  const uint32_t count = usable / kRecordSize;
  const uint32_t bytes = count * kRecordSize;
  std::unique_ptr<uint8_t[]> dir(new (std::nothrow) uint8_t[bytes ? bytes : 1]);
  if (!dir || m_file.ReadAt(2, dir.get(), bytes) != bytes) {
    Close();
    return false;
  }
  auto offsetOf = [&](uint32_t i) {
    return ReadLe32(dir.get() + i * kRecordSize + 12);
  };
  // A file ends where the next file in offset order begins (the last at the end of the pack).
  // For records in ascending order that is the next record; records out of order still get
  // sizes inside the file.
  std::vector<uint32_t> order(count);
  std::iota(order.begin(), order.end(), 0u);
  std::stable_sort(order.begin(), order.end(),
                   [&](uint32_t a, uint32_t b) { return offsetOf(a) < offsetOf(b); });
  std::vector<uint32_t> sizes(count);
  for (uint32_t k = 0; k < count; ++k) {
    uint64_t start = offsetOf(order[k]);
    uint64_t next = k + 1 < count ? offsetOf(order[k + 1]) : fileSize;
    next = std::min(next, fileSize);
    sizes[order[k]] = next > start ? static_cast<uint32_t>(next - start) : 0;
  }
  m_fullNames.reserve(count);
  m_baseNames.reserve(count);
  for (uint32_t i = 0; i < count; ++i)
    AddRow(dir.get() + i * kRecordSize, offsetOf(i), sizes[i], fileSize);
  return true;
}

bool COldPackSource::FindEntry(const char* name) {
  const std::vector<PackIndexRow>& table = TableFor(name);
  int64_t row = SearchLinear(table, name);
  if (row < 0) return false;
  m_current = &table[row];
  return true;
}
