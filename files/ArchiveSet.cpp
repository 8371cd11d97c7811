/*
 * Finds a named file among stacked sources and routes reads to the one that holds it. Open builds
 * m_parts from what is on disk, with the cache as the last element, and lookups walk that vector
 * from its end, so the highest-numbered part wins and the cache is asked first. A successful
 * lookup leaves m_current pointing at the source, to which GetSize, Seek and Read forward.
 * m_current does not own that source and must be cleared before m_parts is emptied, which is why
 * Close begins with CloseFile.
 */
#include "files/ArchiveSet.h"

#include <cstring>
#include <new>

#include "files/CacheSource.h"
#include "files/DirSource.h"
#include "files/OldPackSource.h"
#include "files/PackSource.h"
#include "platform/FilePath.h"

std::string ArchivePartName(const char* base, uint32_t i) {
  std::string name = base ? base : "";
  if (i > 0) name += std::to_string(i);
  return name;
}

uint32_t CountArchiveParts(const char* base) {
  // An empty base, or one ending in a separator, names no file or folder: it must not stand
  // for the folder itself.
  const std::string path = ConvertSeparators(base ? base : "");
  if (path.empty() || path.back() == '/') return 0;
  uint32_t i = 0;
  // Stops at the first gap: with DATA, DATA1 and DATA3 present the result is 2 and DATA3 is left
  // out of the set.
  while (i < 10000 && FindHostPath(ArchivePartName(base, i), nullptr) != HostEntryKind::missing)
    ++i;
  return i;
}

CArchiveSetBase::~CArchiveSetBase() { Close(); }

CArchiveSet::~CArchiveSet() = default;

uint32_t CArchiveSetBase::GetPartType(const char* base, uint32_t i) {
  // The cache has no name on disk, so it is recognised by its position before the path is looked
  // up. With two disk parts m_count is 3 and i = 2 is the cache.
  if (m_hasCache && i + 1 == m_count) return kPartCache;
  std::string host;
  switch (FindHostPath(ArchivePartName(base, i), &host)) {
    case HostEntryKind::missing: return kPartMissing;
    case HostEntryKind::folder: return kPartFolder;
    case HostEntryKind::file: break;
  }
  // Zeroed so that a short or unreadable file cannot match the signature. It then counts as an old
  // pack, and that source's Open decides whether it is usable.
  uint8_t sig[8] = {};
  CFile file;
  if (file.OpenRead(host, true)) file.ReadAt(0, sig, sizeof sig);
  return std::memcmp(sig, "ZKPACK10", 8) == 0 ? kPartPack : kPartOldPack;
}

bool CArchiveSetBase::Open(const char* base, uint32_t cacheCount, uint8_t sequential) {
  Close();
  uint32_t count = CountArchiveParts(base);
  if (count == 0) return false;
  if (cacheCount > 0) {
    // GetPartType and IsCachePart depend on m_hasCache and m_count, so both are set before the
    // loop.
    m_hasCache = 1;
    ++count;
  }
  m_count = count;
  m_parts.resize(count);
  for (uint32_t i = 0; i < count; ++i) {
    std::unique_ptr<CFileSource> part;
    switch (GetPartType(base, i)) {
      case kPartFolder: part = std::make_unique<CDirSource>(); break;
      case kPartOldPack: part = std::make_unique<COldPackSource>(); break;
      case kPartPack: part = std::make_unique<CPackSource>(); break;
      case kPartCache: part = std::make_unique<CCacheSource>(); break;
      default: break;
    }
    if (!part || !part->Open(ArchivePartName(base, i).c_str(), sequential)) {
      Close();
      return false;
    }
    if (IsCachePart(i)) part->SetCacheCapacity(cacheCount);
    m_parts[i] = std::move(part);
  }
  return true;
}

void CArchiveSetBase::Close() {
  CloseFile();
  m_loaded.reset();
  m_parts.clear();
  m_count = 0;
  m_current = nullptr;
  m_hasCache = 0;
}

void CArchiveSetBase::CloseFile() {
  m_fileObject.reset();
  // The memory file only views cached bytes, so it is detached here and kept for the next
  // OpenFileObject.
  if (m_memFile) m_memFile->Detach();
  if (m_current) m_current->CloseFile();
  m_current = nullptr;
}

bool CArchiveSetBase::OpenFile(const char* name, uint32_t) {
  if (m_count == 0 || !name) return false;
  CloseFile();
  for (uint32_t i = m_count; i-- > 0;) {
    CFileSource* part = m_parts[i].get();
    if (!part->OpenFile(name)) continue;
    m_current = part;
    if (m_hasCache && !IsCachePart(i)) {
      CFileSource* cache = m_parts[m_count - 1].get();
      // On success the new entry is current in the cache at position 0, so the part can be closed
      // and reading goes on from memory.
      if (cache->AddToCache(name, part)) {
        part->CloseFile();
        m_current = cache;
      } else {
        // The copy read from the part; start the file again so the reader sees its first byte.
        part->OpenFile(name);
      }
    }
    return true;
  }
  return false;
}

std::unique_ptr<CFile> CArchiveSetBase::OpenFileHandle(const char* name) {
  if (!name) return nullptr;
  for (uint32_t i = m_count; i-- > 0;) {
    if (IsCachePart(i)) continue;
    std::unique_ptr<CFile> handle = m_parts[i]->OpenFileHandle(name);
    if (!handle) continue;
    m_current = m_parts[i].get();
    return handle;
  }
  return nullptr;
}

CFile* CArchiveSetBase::OpenFileObject(const char* name, uint32_t) {
  if (!name) return nullptr;
  for (uint32_t i = m_count; i-- > 0;) {
    CFileSource* part = m_parts[i].get();
    if (IsCachePart(i)) {
      if (!part->OpenFile(name)) continue;
      if (!m_memFile) m_memFile = std::make_unique<CMemFile>();
      m_memFile->Detach();
      m_memFile->Attach(part->GetData(), part->GetSize());
      m_current = part;
      return m_memFile.get();
    }
    std::unique_ptr<CFile> handle = part->OpenFileHandle(name);
    if (!handle) continue;
    m_fileObject = std::move(handle);
    m_current = part;
    return m_fileObject.get();
  }
  return nullptr;
}

uint8_t* CArchiveSetBase::LoadWhole(const char* name, uint32_t& size, uint32_t) {
  FreeLoaded();
  size = 0;
  if (!OpenFile(name)) return nullptr;
  const uint32_t length = GetSize();
  // Of the sources, only the cache returns a pointer here. m_loaded stays null then, so FreeLoaded
  // does not free memory the cache owns.
  if (uint8_t* data = m_current->GetData()) {
    size = length;
    return data;
  }
  // At least one byte is requested so that an empty file gives a non-null block with size 0,
  // unlike a failure.
  m_loaded.reset(new (std::nothrow) uint8_t[length ? length : 1]);
  if (!m_loaded) {
    CloseFile();
    return nullptr;
  }
  if (Read(m_loaded.get(), length) != length) {  // a file that shrank is not handed out whole
    FreeLoaded();
    return nullptr;
  }
  size = length;
  return m_loaded.get();
}

void CArchiveSetBase::FreeLoaded() {
  m_loaded.reset();
  CloseFile();
}

uint32_t CArchiveSetBase::GetSize() { return m_current ? m_current->GetSize() : 0; }

void CArchiveSetBase::Seek(uint32_t offset) {
  if (m_current) m_current->Seek(offset);
}

uint32_t CArchiveSetBase::Read(void* buffer, uint32_t n) {
  return m_current ? m_current->Read(buffer, n) : 0;
}
