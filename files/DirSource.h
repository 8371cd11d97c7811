// File source over a folder of loose files; names match case-insensitively and a name without
// extension finds the first "name.*".
#pragma once

#include <string>

#include "files/FileSource.h"

class CDirSource : public CFileSource {
 public:
  ~CDirSource() override;
  // Remembers the folder; always true (a missing folder simply holds no files).
  bool Open(const char* path, uint8_t sequential) override;
  void Close() override;
  bool OpenFile(const char* name) override;
  std::unique_ptr<CFile> OpenFileHandle(const char* name) override;
  void CloseFile() override;
  uint32_t GetSize() override { return m_size; }
  void Seek(uint32_t offset) override;
  uint32_t Read(void* buffer, uint32_t count) override;

 private:
  // A handle on the named file, or null; sets m_size to its size. Refuses names that could leave
  // the folder.
  std::unique_ptr<CFile> OpenPath(const char* name);

  std::string m_folder;  // host path
  std::unique_ptr<CFile> m_file;
  uint32_t m_size = 0;
  uint8_t m_sequential = 0;
};
