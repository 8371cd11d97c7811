// File source of whole files kept in memory, most recently opened first; a file enters only by
// being copied from another source and the least recently opened one leaves when it is full.
#pragma once

#include <list>
#include <string>

#include "files/FileSource.h"

class CCacheSource : public CFileSource {
 public:
  struct CacheNode {
    std::string name;
    std::unique_ptr<uint8_t[]> data;
    uint32_t size = 0;
    uint32_t position = 0;
  };

  ~CCacheSource() override;
  // Empties the cache; always true (the path and flag are not used).
  bool Open(const char* path, uint8_t sequential) override;
  void Close() override;
  // A hit becomes current and the newest entry.
  bool OpenFile(const char* name) override;
  std::unique_ptr<CFile> OpenFileHandle(const char*) override { return nullptr; }
  void CloseFile() override { m_current = nullptr; }
  uint32_t GetSize() override { return m_current ? m_current->size : 0; }
  void Seek(uint32_t offset) override;
  uint32_t Read(void* buffer, uint32_t count) override;
  void SetCacheCapacity(uint32_t files) override;
  bool AddToCache(const char* name, CFileSource* from) override { return AddFile(name, from); }
  uint8_t* GetData() override { return m_current ? m_current->data.get() : nullptr; }

  // Copies the current file of `from` (read from its current position to its end) as the
  // newest entry, evicting the oldest when over capacity. False when the capacity is 0, memory
  // is short or the whole file could not be read; the cache is then unchanged.
  bool AddFile(const char* name, CFileSource* from);

  uint32_t GetCount() const { return static_cast<uint32_t>(m_nodes.size()); }
  uint32_t GetCapacity() const { return m_capacity; }
  // Names from newest to oldest, for inspection.
  std::list<std::string> ListNames() const;

 private:
  void Trim();

  std::list<CacheNode> m_nodes;  // front = newest
  CacheNode* m_current = nullptr;
  uint32_t m_capacity = 0;
};
