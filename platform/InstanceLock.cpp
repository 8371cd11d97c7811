#include "platform/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {
std::string g_lockFolder;

std::string DefaultFolder() {
  if (!g_lockFolder.empty()) return g_lockFolder;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  struct stat st;
  if (runtime && *runtime && stat(runtime, &st) == 0 && S_ISDIR(st.st_mode)) return runtime;
  return "/tmp";
}
}  // namespace

void CInstanceLock::SetLockFolder(const std::string& folder) { g_lockFolder = folder; }

std::string CInstanceLock::LockPathFor(const std::string& name) {
  // The title is Shift-JIS and may hold any byte; a hash gives a safe file name.
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : name) {
    h ^= c;
    h *= 1099511628211ull;
  }
  char file[96];
  std::snprintf(file, sizeof file, "/quorvane-%u-%016llx.lock", static_cast<unsigned>(getuid()),
                static_cast<unsigned long long>(h));
  return DefaultFolder() + file;
}

CInstanceLock::~CInstanceLock() { Release(); }

CInstanceLock::Result CInstanceLock::Acquire(const std::string& name) {
  if (m_fd >= 0) return Result::Acquired;
  std::string path = LockPathFor(name);
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return Result::Unavailable;
  // In a shared folder the file could be someone else's: only our own counts.
  struct stat st;
  if (fstat(fd, &st) != 0 || st.st_uid != getuid() || !S_ISREG(st.st_mode)) {
    close(fd);
    return Result::Unavailable;
  }
  // Testing and taking the lock is one step: two starts at the same moment cannot both win.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    bool busy = errno == EWOULDBLOCK;
    close(fd);
    return busy ? Result::Busy : Result::Unavailable;
  }
  char pid[24];
  int n = std::snprintf(pid, sizeof pid, "%ld\n", static_cast<long>(getpid()));
  if (ftruncate(fd, 0) == 0 && n > 0) {
    ssize_t w = write(fd, pid, static_cast<size_t>(n));
    (void)w;
  }
  m_fd = fd;
  return Result::Acquired;
}

void CInstanceLock::Release() {
  if (m_fd < 0) return;
  flock(m_fd, LOCK_UN);
  close(m_fd);
  m_fd = -1;
}

int32_t CInstanceLock::ReadHolderPid(const std::string& name) {
  int fd = open(LockPathFor(name).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return 0;
  struct stat st;
  if (fstat(fd, &st) != 0 || st.st_uid != getuid()) {
    close(fd);
    return 0;
  }
  char buf[24] = {};
  ssize_t n = read(fd, buf, sizeof buf - 1);
  close(fd);
  if (n <= 0) return 0;
  long pid = std::strtol(buf, nullptr, 10);
  return pid > 0 && pid < 0x7FFFFFFF ? static_cast<int32_t>(pid) : 0;
}
