// The one interface through which archive sets read data files: a folder of loose files, a pack
// in either format, or the memory cache. Also the small name helpers the sources share.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/File.h"

// A source holds at most one current file (OpenFile ... CloseFile). Seek is relative to the
// current read position in every source and stops at the end of the file; Read never passes the
// end of the current file.
class CFileSource {
 public:
  virtual ~CFileSource() = default;

  // Opens the source on a game path (a folder or a pack file). False when it cannot be used.
  virtual bool Open(const char* path, uint8_t sequential) = 0;
  virtual void Close() = 0;
  // Makes the named file current, read from its first byte. False when the source lacks it.
  virtual bool OpenFile(const char* name) = 0;
  // A new read-only handle limited to the named file and positioned at its first byte, owned by
  // the caller and readable on another thread; null when none. The file becomes current too.
  virtual std::unique_ptr<CFile> OpenFileHandle(const char* name) = 0;
  virtual void CloseFile() = 0;
  // Size of the current file, 0 when none.
  virtual uint32_t GetSize() = 0;
  // Moves the read position forward by `offset` bytes, at most to the end of the file.
  virtual void Seek(uint32_t offset) = 0;
  // Reads up to `count` bytes at the read position; returns the count read.
  virtual uint32_t Read(void* buffer, uint32_t count) = 0;
  // Offset of the current file inside its pack; 0 for other sources.
  virtual uint32_t GetOffset() { return 0; }
  virtual void SetCacheCapacity(uint32_t files) { (void)files; }
  virtual bool AddToCache(const char* name, CFileSource* from) {
    (void)name;
    (void)from;
    return false;
  }
  // The whole current file in memory when the source keeps it there (the cache); else null.
  virtual uint8_t* GetData() { return nullptr; }
};

// True when a '.' occurs among the first 260 characters of the name.
bool HasExtension(const char* name);
// Copies src up to its first '.', which becomes the terminator, or until n characters are
// copied (then no terminator is written).
void CopyBaseName(char* dst, const char* src, uint32_t n);
// Appends ext (with its dot) when the path has no extension. `size` is the capacity of path,
// terminator included; an extension that does not fit is not appended.
void AppendDefaultExtension(char* path, uint32_t size, const char* ext);
void AppendDefaultExtension(std::string& path, const char* ext);
