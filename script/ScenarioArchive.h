// The scenario archive set: where the engine's scenario files come from in the program. The
// program's script host opens it and reads each scenario through it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "files/ArchiveSet.h"

class CScenarioArchive {
 public:
  // The set keeps the last 10 files in memory.
  static constexpr uint32_t kCacheFiles = 10;

  // Opens the set on `base`, the scenario folder and archive name joined (e.g. ".\\QSX");
  // false when it has no part.
  bool Open(const std::string& base);
  // Reads the whole named file; false when the set is not open, or the file is missing or
  // cannot be read completely.
  bool ReadFile(const std::string& name, std::vector<uint8_t>& bytes);

 private:
  std::unique_ptr<CArchiveSet> m_set;
};
