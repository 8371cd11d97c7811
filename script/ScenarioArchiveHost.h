// A script host whose scenario files come from the scenario archive set; the program's host
// derives from it and adds the main window's services.
#pragma once

#include <memory>
#include <string>

#include "files/ArchiveSet.h"
#include "script/ScriptHost.h"

// Reads the whole named file of an archive set; false when it is missing or cannot be read
// completely.
bool ReadScenarioFromArchive(CArchiveSetBase& set, const std::string& name,
                             std::vector<uint8_t>& bytes);

class CScenarioArchiveHost : public CScriptHost {
 public:
  // The scenario archive keeps the last 10 files in memory.
  static constexpr uint32_t kScenarioCacheFiles = 10;

  // `folder` and `archiveName` together give the set's base (e.g. ".\\" and "QSX").
  CScenarioArchiveHost(std::string folder, std::string archiveName)
      : m_folder(std::move(folder)), m_archiveName(std::move(archiveName)) {}

  // Opens the set on `base`; false when it has no part.
  bool OpenScenarioArchive(const std::string& base);
  bool PrepareScenarioArchive(std::string& archiveName) override;
  CArchiveSet* GetScenarioArchive() { return m_archive.get(); }

  bool ReadScenarioFile(const std::string& name, std::vector<uint8_t>& bytes) override;

 private:
  std::string m_folder;
  std::string m_archiveName;
  std::unique_ptr<CArchiveSet> m_archive;
};
