#include "files/PackSource.h"

#include <memory>
#include <new>

#include "platform/ByteOrder.h"

namespace {
constexpr uint32_t kHeaderSize = 32;
constexpr uint32_t kRecordSize = 20;
}  // namespace

bool CPackSource::Open(const char* path, uint8_t sequential) {
  Close();
  uint64_t fileSize = 0;
  if (!OpenPackFile(path, sequential, &fileSize)) return false;
  uint8_t header[kHeaderSize];
  if (fileSize < kHeaderSize || m_file.ReadAt(0, header, kHeaderSize) != kHeaderSize) {
    Close();
    return false;
  }
  // The signature was checked by whoever chose this source.
  const uint64_t count = ReadLe32(header + 8);
  // The directory must lie in the file, and below 4 GiB: no 32-bit data offset could lie
  // behind a longer one, and its length is counted in 32 bits.
  if (count * kRecordSize > fileSize - kHeaderSize || count * kRecordSize > UINT32_MAX) {
    Close();
    return false;
  }
  const uint32_t bytes = static_cast<uint32_t>(count * kRecordSize);
  std::unique_ptr<uint8_t[]> dir(new (std::nothrow) uint8_t[bytes ? bytes : 1]);
  if (!dir || m_file.ReadAt(kHeaderSize, dir.get(), bytes) != bytes) {
    Close();
    return false;
  }
  m_fullNames.reserve(count);
  m_baseNames.reserve(count);
  for (uint64_t i = 0; i < count; ++i) {
    const uint8_t* rec = dir.get() + i * kRecordSize;
    AddRow(rec, ReadLe32(rec + 12), ReadLe32(rec + 16), fileSize);
  }
  return true;
}

bool CPackSource::FindEntry(const char* name) {
  const std::vector<PackIndexRow>& table = TableFor(name);
  int64_t row = SearchSorted(table, name);
  // The base-name table keeps the full names' order, which is not base-name order when a name
  // holds a byte below '.'; a miss there (or in a carelessly sorted pack) is searched in full.
  if (row < 0) row = SearchLinear(table, name);
  if (row < 0) return false;
  m_current = &table[row];
  return true;
}
