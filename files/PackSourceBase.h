// What both pack formats share: the in-memory directory tables, the current entry and reads
// limited to it. The formats differ only in how the directory is read and searched.
#pragma once

#include <string>
#include <vector>

#include "files/FileSource.h"

// One directory row; the full-name and base-name tables hold one each per pack entry.
struct PackIndexRow {
  char name[12];
  uint32_t terminator;  // always 0, so a 12-character name is terminated
  uint32_t offset;      // from the start of the pack file
  uint32_t size;
};

// The order of pack directories: bytes compared unsigned with 'A'-'Z' folded to 'a'-'z'. The
// row name is at most 12 bytes. Result -1, 0 or 1.
int ComparePackName(const char* name, const char* rowName);

class CPackSourceBase : public CFileSource {
 public:
  ~CPackSourceBase() override;
  void Close() override;
  bool OpenFile(const char* name) override;
  std::unique_ptr<CFile> OpenFileHandle(const char* name) override;
  void CloseFile() override;
  uint32_t GetSize() override { return m_current ? m_current->size : 0; }
  void Seek(uint32_t offset) override;
  uint32_t Read(void* buffer, uint32_t count) override;
  uint32_t GetOffset() override { return m_current ? m_current->offset : 0; }

  uint32_t GetCount() const { return static_cast<uint32_t>(m_fullNames.size()); }
  // The directory as read, in the pack's order, with sizes cut to the file.
  const std::vector<PackIndexRow>& GetRows() const { return m_fullNames; }

 protected:
  // Sets m_current to the row of the name; false when absent.
  virtual bool FindEntry(const char* name) = 0;
  // Resolves and opens the pack file; its size in *fileSize.
  bool OpenPackFile(const char* path, uint8_t sequential, uint64_t* fileSize);
  // Adds one entry to both tables, its range cut to the file.
  void AddRow(const uint8_t* name12, uint32_t offset, uint32_t size, uint64_t fileSize);
  // Binary search of a table in pack order; -1 when absent.
  static int64_t SearchSorted(const std::vector<PackIndexRow>& table, const char* name);
  static int64_t SearchLinear(const std::vector<PackIndexRow>& table, const char* name);
  const std::vector<PackIndexRow>& TableFor(const char* name) const;

  std::string m_path;  // host path of the pack
  CFile m_file;
  std::vector<PackIndexRow> m_fullNames;
  std::vector<PackIndexRow> m_baseNames;
  const PackIndexRow* m_current = nullptr;
  uint32_t m_pos = 0;  // read position inside the current entry
  uint8_t m_sequential = 0;
};
