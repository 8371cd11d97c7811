// A temporary folder for file tests, removed with everything in it at the end of the test.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/lib/PackWriter.h"

class CTestDir {
 public:
  CTestDir() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/qvfiles.XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (::mkdtemp(buf.data())) m_root = buf.data();
  }
  ~CTestDir() {
    std::error_code ec;
    if (!m_root.empty()) std::filesystem::remove_all(m_root, ec);
  }

  const std::string& Root() const { return m_root; }
  // Host path of a relative name (bytes used as they are).
  std::string Path(const std::string& rel) const { return m_root + "/" + rel; }

  void Write(const std::string& rel, const std::string& text) const {
    WriteBytes(rel, std::vector<uint8_t>(text.begin(), text.end()));
  }
  void WriteBytes(const std::string& rel, const std::vector<uint8_t>& bytes) const {
    WriteBytesToFile(Path(rel), bytes);
  }
  void MakeFolder(const std::string& rel) const {
    std::filesystem::create_directories(Path(rel));
  }

 private:
  std::string m_root;
};

inline std::vector<uint8_t> Bytes(const std::string& s) {
  return std::vector<uint8_t>(s.begin(), s.end());
}
