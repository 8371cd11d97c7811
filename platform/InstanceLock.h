// The single-instance lock: one lock per game title, taken atomically (an exclusive file lock
// in the user's runtime folder), released when the holder closes it or the process ends.
#pragma once

#include <cstdint>
#include <string>

class CInstanceLock {
 public:
  CInstanceLock() = default;
  ~CInstanceLock();
  CInstanceLock(const CInstanceLock&) = delete;
  CInstanceLock& operator=(const CInstanceLock&) = delete;

  enum class Result { Acquired, Busy, Unavailable };
  // Acquired: this object now holds the lock for name. Busy: another holder has it.
  // Unavailable: the lock file cannot be opened (nothing is known about other instances).
  Result Acquire(const std::string& name);
  void Release();
  bool IsHeld() const { return m_fd >= 0; }

  // Process id the current holder recorded, or 0.
  static int32_t ReadHolderPid(const std::string& name);
  // Folder of the lock files; empty = $XDG_RUNTIME_DIR, or /tmp without it. Tests use their own.
  static void SetLockFolder(const std::string& folder);
  static std::string LockPathFor(const std::string& name);

 private:
  int m_fd = -1;
};
