// Files on disk for the engine: a POSIX descriptor read with pread/pwrite at the object's own
// position, optionally limited to a window (one entry of a pack), and a memory file over bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A file opened on disk, or a window [offset, offset + length) onto one. Positions and lengths
// are those of the window: position 0 is the window's first byte and reads stop at its end.
// Every read is positional, so two objects on the same file never share a position and an
// object may be read on another thread than the one that opened it.
class CFile {
 public:
  enum SeekOrigin { begin = 0, current = 1, end = 2 };

  CFile() = default;
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;
  virtual ~CFile();

  // Opens an existing file (host path) for reading; `sequential` is an access hint only.
  bool OpenRead(const std::string& hostPath, bool sequential);
  // Opens or creates a file for reading and writing and takes an exclusive advisory lock on it;
  // fails when another holder has the lock, and for anything but a regular file: a symbolic
  // link (not followed), a FIFO (not waited on), a device. `created` tells whether the file did
  // not exist.
  bool OpenReadWriteExclusive(const std::string& hostPath, bool* created);
  // Limits this object to `length` bytes from `offset` of the file and moves to its start.
  void SetWindow(uint64_t offset, uint64_t length);

  virtual bool IsOpen() const { return m_fd >= 0; }

  // Reads up to n bytes at the position and advances by the count read (short at the end).
  virtual uint32_t Read(void* buffer, uint32_t n);
  // Writes all n bytes at the position and advances; false when not all were written.
  virtual bool Write(const void* buffer, uint32_t n);
  // Moves the position; a target below 0 fails and leaves the position. Returns the new
  // position or -1. Seeking beyond the end is allowed (reads there return 0).
  virtual int64_t Seek(int64_t offset, SeekOrigin origin);
  virtual uint64_t GetPosition() const { return m_pos; }
  virtual uint64_t GetLength() const;
  // Cuts or extends the whole file (not a window) to length bytes.
  bool SetLength(uint64_t length);
  // Pushes written data to the disk; false when that fails.
  virtual bool Flush();
  virtual void Close();

  // Positional access that leaves the position alone.
  uint32_t ReadAt(uint64_t position, void* buffer, uint32_t n) const;
  bool WriteAt(uint64_t position, const void* buffer, uint32_t n);

 private:
  int m_fd = -1;
  bool m_windowed = false;
  uint64_t m_base = 0;
  uint64_t m_length = 0;  // window length when windowed
  uint64_t m_pos = 0;
};

// Read-only view of bytes the caller keeps alive (a cached file); no copy is made.
class CMemFile : public CFile {
 public:
  void Attach(const uint8_t* data, uint32_t size);
  void Detach();

  uint32_t Read(void* buffer, uint32_t n) override;
  bool Write(const void* buffer, uint32_t n) override;
  int64_t Seek(int64_t offset, SeekOrigin origin) override;
  uint64_t GetPosition() const override { return m_pos; }
  uint64_t GetLength() const override { return m_size; }
  bool Flush() override { return true; }
  void Close() override { Detach(); }
  bool IsOpen() const override { return m_data != nullptr; }

 private:
  const uint8_t* m_data = nullptr;
  uint32_t m_size = 0;
  uint64_t m_pos = 0;
};

enum class WholeFileResult {
  kRead,        // out holds the file
  kMissing,     // no file of that name (or it cannot be opened)
  kNotRegular,  // a folder, FIFO, device or socket in its place
  kTooLarge,    // more than the limit
};

// Reads a whole regular file of at most maxSize bytes into out (cleared unless kRead). The file
// is opened without blocking, so a FIFO or device under its name is refused instead of waited
// on, and a file that grows past the limit while it is read counts as too large.
WholeFileResult ReadWholeRegularFile(const std::string& hostPath, size_t maxSize,
                                     std::vector<uint8_t>& out);
