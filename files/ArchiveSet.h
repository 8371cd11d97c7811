// Archive sets: every data file is opened by name through one. A set stacks the numbered parts
// of one base name (DATA, DATA1, DATA2, ...; each a folder or a pack) so that later parts
// override earlier ones, with an optional memory cache of recent whole files in front.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "files/FileSource.h"
#include "platform/File.h"

enum ArchivePartType : uint32_t {
  kPartMissing = 0,
  kPartFolder = 1,
  kPartOldPack = 2,
  kPartPack = 3,
  kPartCache = 4,
};

// Calling order for a reader: OpenFile, then GetSize / Seek / Read, then CloseFile; or
// LoadWhole ... FreeLoaded. At most one file is current; opening another closes the previous.
class CArchiveSetBase {
 public:
  CArchiveSetBase() = default;
  CArchiveSetBase(const CArchiveSetBase&) = delete;
  CArchiveSetBase& operator=(const CArchiveSetBase&) = delete;
  virtual ~CArchiveSetBase();

  // Opens every consecutive part of `base` (a game path such as ".\\DATA") and, with
  // cacheCount > 0, a cache of that many files. False, with the set empty, when there is no
  // part or one fails to open.
  bool Open(const char* base, uint32_t cacheCount, uint8_t sequential);
  void Close();

  // Searches the parts from the last (the cache) to the first; a file found outside the cache is
  // copied into it and then read from memory.
  bool OpenFile(const char* name, uint32_t ignored = 0);
  // A new handle limited to the file, for reading on another thread; the caller owns it. The
  // part holding it becomes current so that GetSize gives its size. Never from the cache.
  std::unique_ptr<CFile> OpenFileHandle(const char* name);
  // A file object owned by the set, valid until the next CloseFile or open: a memory file over
  // the cached bytes, or a handle limited to the file. Files read this way are not cached.
  CFile* OpenFileObject(const char* name, uint32_t ignored = 0);
  // All bytes of the file, or null (size 0). A cached file gives the cache's own block, which
  // stays valid until it is evicted; otherwise the set allocates a block that FreeLoaded frees.
  uint8_t* LoadWhole(const char* name, uint32_t& size, uint32_t ignored = 0);
  void FreeLoaded();
  void CloseFile();

  uint32_t GetSize();
  // Moves forward by `offset` bytes in the current file (every part counts it the same way).
  void Seek(uint32_t offset);
  uint32_t Read(void* buffer, uint32_t n);

  // 0 missing, 1 folder, 2 old pack, 3 "ZKPACK10" pack, 4 the cache part.
  uint32_t GetPartType(const char* base, uint32_t i);

  uint32_t GetCount() const { return m_count; }
  CFileSource* GetPart(uint32_t i) const { return i < m_count ? m_parts[i].get() : nullptr; }
  CFileSource* GetCurrentPart() const { return m_current; }

 protected:
  bool IsCachePart(uint32_t i) const { return m_hasCache && i + 1 == m_count; }

  std::unique_ptr<CFile> m_fileObject;
  std::unique_ptr<CMemFile> m_memFile;
  std::vector<std::unique_ptr<CFileSource>> m_parts;
  uint32_t m_count = 0;
  CFileSource* m_current = nullptr;
  std::unique_ptr<uint8_t[]> m_loaded;
  uint8_t m_hasCache = 0;
};

class CArchiveSet : public CArchiveSetBase {
 public:
  ~CArchiveSet() override;
};

// The name of part i of a base: the base itself for 0, else the base followed by i.
std::string ArchivePartName(const char* base, uint32_t i);
// Number of consecutive parts that exist from part 0 (0 when the base itself is missing).
uint32_t CountArchiveParts(const char* base);
