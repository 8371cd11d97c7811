// A scratch file for fuzz targets whose readers open files by path: one per process, rewritten
// with every input, on a memory file system where there is one.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// Scratch paths made by this process, removed when the fuzzer exits.
inline std::vector<std::string>& FuzzTempPaths() {
  static std::vector<std::string> paths;
  return paths;
}

inline void FuzzRemoveTempPaths() {
  std::error_code ec;
  for (const std::string& p : FuzzTempPaths()) std::filesystem::remove_all(p, ec);
}

inline std::string FuzzTempPath(const char* stem) {
  const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  std::string pattern = std::string(dir) + "/" + stem + ".XXXXXX";
  int fd = mkstemp(pattern.data());
  if (fd < 0) std::abort();
  close(fd);
  if (FuzzTempPaths().empty()) std::atexit(FuzzRemoveTempPaths);
  FuzzTempPaths().push_back(pattern);
  return pattern;
}

inline void FuzzWriteFile(const std::string& path, const uint8_t* data, size_t size) {
  int fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_CREAT, 0600);
  if (fd < 0) std::abort();
  for (size_t done = 0; done < size;) {
    ssize_t n = write(fd, data + done, size - done);
    if (n <= 0) std::abort();
    done += static_cast<size_t>(n);
  }
  close(fd);
}
