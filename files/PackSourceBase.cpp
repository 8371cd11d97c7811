/*
 * Looks names up in directory tables held in memory and reads the pack file only inside the entry
 * found. A derived Open calls Close, OpenPackFile and then AddRow for each record; its FindEntry
 * searches the table TableFor picks and stores the row's address in m_current. Rows must not be
 * added while m_current is set, because a growing vector would leave it dangling. m_pos stays
 * between 0 and the entry's size, so the subtractions in Seek and Read cannot wrap.
 */
#include "files/PackSourceBase.h"

#include <algorithm>
#include <cstring>

#include "platform/FilePath.h"

namespace {
uint8_t FoldPackByte(uint8_t c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }
}  // namespace

int ComparePackName(const char* name, const char* rowName) {
  for (int i = 0;; ++i) {
    uint8_t a = FoldPackByte(static_cast<uint8_t>(name[i]));
    // A 12-character row name has no zero within its bytes, so index 12 counts as one: the same 12
    // characters match, and a longer name sorts after the row.
    uint8_t b = i < 12 ? FoldPackByte(static_cast<uint8_t>(rowName[i])) : 0;
    if (a != b) return a < b ? -1 : 1;
    if (a == 0) return 0;
  }
}

CPackSourceBase::~CPackSourceBase() { Close(); }

void CPackSourceBase::Close() {
  m_current = nullptr;
  m_pos = 0;
  m_fullNames.clear();
  m_fullNames.shrink_to_fit();
  m_baseNames.clear();
  m_baseNames.shrink_to_fit();
  m_file.Close();
  m_path.clear();
}

bool CPackSourceBase::OpenPackFile(const char* path, uint8_t sequential, uint64_t* fileSize) {
  std::string host;
  if (!path || FindHostPath(path, &host) != HostEntryKind::file) return false;
  if (!m_file.OpenRead(host, sequential != 0)) return false;
  m_path = host;
  m_sequential = sequential;
  *fileSize = m_file.GetLength();
  return true;
}

void CPackSourceBase::AddRow(const uint8_t* name12, uint32_t offset, uint32_t size,
                             uint64_t fileSize) {
  // A damaged directory may point past the end; such an entry keeps only what the file holds.
  if (offset >= fileSize) size = 0;
  else size = static_cast<uint32_t>(std::min<uint64_t>(size, fileSize - offset));
  PackIndexRow full{};
  std::memcpy(full.name, name12, 12);
  full.offset = offset;
  full.size = size;
  PackIndexRow base = full;
  // CopyBaseName writes nothing behind the terminator it places, so the field is zeroed first to
  // clear the old extension. BG01.BMP is stored here as BG01 with the same offset and size.
  std::memset(base.name, 0, sizeof base.name);
  CopyBaseName(base.name, full.name, 12);
  m_fullNames.push_back(full);
  m_baseNames.push_back(base);
}

const std::vector<PackIndexRow>& CPackSourceBase::TableFor(const char* name) const {
  return HasExtension(name) ? m_fullNames : m_baseNames;
}

int64_t CPackSourceBase::SearchSorted(const std::vector<PackIndexRow>& table, const char* name) {
  // Signed, since high becomes -1 for an empty table or a name that sorts before the first row.
  int64_t low = 0, high = static_cast<int64_t>(table.size()) - 1;
  while (low <= high) {
    int64_t mid = (low + high) / 2;
    int c = ComparePackName(name, table[mid].name);
    if (c == 0) return mid;
    if (c < 0) high = mid - 1;
    else low = mid + 1;
  }
  return -1;
}

int64_t CPackSourceBase::SearchLinear(const std::vector<PackIndexRow>& table, const char* name) {
  for (size_t i = 0; i < table.size(); ++i)
    if (ComparePackName(name, table[i].name) == 0) return static_cast<int64_t>(i);
  return -1;
}

bool CPackSourceBase::OpenFile(const char* name) {
  m_current = nullptr;
  m_pos = 0;
  if (!name || !m_file.IsOpen()) return false;
  return FindEntry(name);
}

std::unique_ptr<CFile> CPackSourceBase::OpenFileHandle(const char* name) {
  if (!OpenFile(name)) return nullptr;
  auto file = std::make_unique<CFile>();
  if (!file->OpenRead(m_path, m_sequential != 0)) return nullptr;
  file->SetWindow(m_current->offset, m_current->size);
  return file;
}

void CPackSourceBase::CloseFile() {
  m_current = nullptr;
  m_pos = 0;
}

void CPackSourceBase::Seek(uint32_t offset) {
  if (!m_current) return;
  m_pos += std::min(offset, m_current->size - m_pos);
}

uint32_t CPackSourceBase::Read(void* buffer, uint32_t count) {
  if (!m_current || m_pos >= m_current->size) return 0;
  count = std::min(count, m_current->size - m_pos);
  // Widened to 64 bits so that offset plus m_pos cannot wrap at 4 GiB.
  uint32_t got = m_file.ReadAt(uint64_t{m_current->offset} + m_pos, buffer, count);
  m_pos += got;
  return got;
}
