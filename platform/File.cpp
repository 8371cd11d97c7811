/*
 * Wraps a POSIX descriptor whose reads and writes go through pread and pwrite at a position held
 * in the object, so the kernel's own file offset plays no part. Read and Write call ReadAt and
 * WriteAt at that position and move it afterwards. Both open calls start with Close, which also
 * removes the window, so SetWindow has to follow a successful open. The memory variant overrides
 * the same interface over borrowed bytes, and a separate function loads a whole file under a size
 * limit.
 */
#include "platform/File.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

CFile::~CFile() { Close(); }

bool CFile::OpenRead(const std::string& hostPath, bool sequential) {
  Close();
  // Non-blocking only for the open itself: a FIFO under a game file's name must not hang us.
  int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st;
  // Checked on the open descriptor rather than on the path, so the file examined is the one that
  // will be read even if the name is replaced meanwhile.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  ::posix_fadvise(fd, 0, 0, sequential ? POSIX_FADV_SEQUENTIAL : POSIX_FADV_RANDOM);
  m_fd = fd;
  return true;
}

bool CFile::OpenReadWriteExclusive(const std::string& hostPath, bool* created) {
  Close();
  bool isNew = false;
  // Never through a symbolic link, and without waiting on a FIFO: only a regular file is used.
  const int flags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
  int fd = ::open(hostPath.c_str(), flags);
  if (fd < 0 && errno == ENOENT) {
    // O_EXCL makes `created` reliable: if another process creates the file between the two opens,
    // this one fails with EEXIST and the existing file is opened instead, with isNew left false.
    fd = ::open(hostPath.c_str(), flags | O_CREAT | O_EXCL, 0644);
    isNew = fd >= 0;
    if (fd < 0 && errno == EEXIST) fd = ::open(hostPath.c_str(), flags);
  }
  if (fd < 0) return false;
  struct stat st;
  // The lock stands in for opening without sharing: a second instance cannot get it.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  if (created) *created = isNew;
  m_fd = fd;
  return true;
}

void CFile::SetWindow(uint64_t offset, uint64_t length) {
  m_windowed = true;
  m_base = offset;
  m_length = length;
  m_pos = 0;
}

uint64_t CFile::GetLength() const {
  if (m_fd < 0) return 0;
  if (m_windowed) return m_length;
  struct stat st;
  if (::fstat(m_fd, &st) != 0) return 0;
  return static_cast<uint64_t>(st.st_size);
}

uint32_t CFile::ReadAt(uint64_t position, void* buffer, uint32_t n) const {
  if (m_fd < 0 || n == 0) return 0;
  if (m_windowed) {
    if (position >= m_length) return 0;
    // The subtraction cannot wrap because position is below m_length here, whereas position + n
    // might; with a length of 100, position 90 and n 20, n becomes 10.
    if (n > m_length - position) n = static_cast<uint32_t>(m_length - position);
  }
  uint64_t at = m_base + position;
  uint32_t done = 0;
  auto* dst = static_cast<uint8_t*>(buffer);
  while (done < n) {
    ssize_t r = ::pread(m_fd, dst + done, n - done, static_cast<off_t>(at + done));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    done += static_cast<uint32_t>(r);
  }
  return done;
}

bool CFile::WriteAt(uint64_t position, const void* buffer, uint32_t n) {
  if (m_fd < 0) return false;
  // A write that would cross the window's end is refused as a whole instead of being shortened, so
  // neighbouring entries of a pack are not overwritten.
  if (m_windowed && (position > m_length || n > m_length - position)) return false;
  uint64_t at = m_base + position;
  uint32_t done = 0;
  auto* src = static_cast<const uint8_t*>(buffer);
  while (done < n) {
    ssize_t r = ::pwrite(m_fd, src + done, n - done, static_cast<off_t>(at + done));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    done += static_cast<uint32_t>(r);
  }
  return true;
}

uint32_t CFile::Read(void* buffer, uint32_t n) {
  uint32_t got = ReadAt(m_pos, buffer, n);
  m_pos += got;
  return got;
}

bool CFile::Write(const void* buffer, uint32_t n) {
  // On failure the position stays put, although some of the bytes may already be in the file.
  if (!WriteAt(m_pos, buffer, n)) return false;
  m_pos += n;
  return true;
}

int64_t CFile::Seek(int64_t offset, SeekOrigin origin) {
  if (m_fd < 0) return -1;
  int64_t from = 0;
  if (origin == current) from = static_cast<int64_t>(m_pos);
  else if (origin == end) from = static_cast<int64_t>(GetLength());
  // The upper bound is tested by subtraction because adding first could overflow a signed value,
  // which is undefined.
  if ((offset < 0 && from + offset < 0) || (offset > 0 && from > INT64_MAX - offset)) return -1;
  m_pos = static_cast<uint64_t>(from + offset);
  return static_cast<int64_t>(m_pos);
}

bool CFile::SetLength(uint64_t length) {
  if (m_fd < 0 || m_windowed) return false;
  return ::ftruncate(m_fd, static_cast<off_t>(length)) == 0;
}

bool CFile::Flush() {
  if (m_fd < 0) return false;
  return ::fdatasync(m_fd) == 0;
}

void CFile::Close() {
  if (m_fd >= 0) ::close(m_fd);  // also releases an advisory lock
  m_fd = -1;
  m_windowed = false;
  m_base = m_length = m_pos = 0;
}

WholeFileResult ReadWholeRegularFile(const std::string& hostPath, size_t maxSize,
                                     std::vector<uint8_t>& out) {
  out.clear();
  int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return WholeFileResult::kMissing;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return WholeFileResult::kNotRegular;
  }
  if (static_cast<uint64_t>(st.st_size) > maxSize) {
    ::close(fd);
    return WholeFileResult::kTooLarge;
  }
  out.resize(static_cast<size_t>(st.st_size));
  size_t done = 0;
  for (;;) {
    if (done == out.size()) {
      if (out.size() > maxSize) break;  // one byte beyond the limit was read
      // The buffer starts at the size fstat gave; once full it grows so that another read can show
      // whether the end was reached. With maxSize 10000 and a 9000-byte file it grows to
      // min(10001, 13096) = 10001, the next read returns 0 and the final resize cuts it to 9000.
      out.resize(std::min(maxSize + 1, out.size() + 4096));
    }
    ssize_t r = ::read(fd, out.data() + done, out.size() - done);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      ::close(fd);
      out.clear();
      return WholeFileResult::kMissing;
    }
    if (r == 0) break;
    done += static_cast<size_t>(r);
  }
  ::close(fd);
  out.resize(done);
  if (done > maxSize) {
    out.clear();
    return WholeFileResult::kTooLarge;
  }
  return WholeFileResult::kRead;
}

void CMemFile::Attach(const uint8_t* data, uint32_t size) {
  m_data = data;
  m_size = data ? size : 0;
  m_pos = 0;
}

void CMemFile::Detach() { Attach(nullptr, 0); }

uint32_t CMemFile::Read(void* buffer, uint32_t n) {
  // Seek may leave the position beyond the end, so this test must come before the subtraction,
  // which would wrap.
  if (!m_data || m_pos >= m_size) return 0;
  uint64_t left = m_size - m_pos;
  if (n > left) n = static_cast<uint32_t>(left);
  std::memcpy(buffer, m_data + m_pos, n);
  m_pos += n;
  return n;
}

bool CMemFile::Write(const void*, uint32_t) { return false; }

int64_t CMemFile::Seek(int64_t offset, SeekOrigin origin) {
  if (!m_data) return -1;
  int64_t from = origin == current ? static_cast<int64_t>(m_pos) : origin == end ? m_size : 0;
  if ((offset < 0 && from + offset < 0) || (offset > 0 && from > INT64_MAX - offset)) return -1;
  m_pos = static_cast<uint64_t>(from + offset);
  return static_cast<int64_t>(m_pos);
}
