// Scenario files read through the scenario archive set.
#include "script/ScenarioArchiveHost.h"

#include <new>

// Reads whole scenario files out of an archive set that the host owns. The free function closes
// the file it opened even when allocation or reading fails, and the host methods open the set and
// pass it in.
bool ReadScenarioFromArchive(CArchiveSetBase& set, const std::string& name,
                             std::vector<uint8_t>& bytes) {
  if (!set.OpenFile(name.c_str())) return false;
  uint32_t size = set.GetSize();
  bool ok = true;
  try {
    bytes.assign(size, 0);
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  if (ok && size) ok = set.Read(bytes.data(), size) == size;
  set.CloseFile();
  return ok;
}

bool CScenarioArchiveHost::OpenScenarioArchive(const std::string& base) {
  auto set = std::make_unique<CArchiveSet>();
  if (!set->Open(base.c_str(), kScenarioCacheFiles, 0)) return false;
  m_archive = std::move(set);
  return true;
}

bool CScenarioArchiveHost::PrepareScenarioArchive(std::string& archiveName) {
  // The name is handed back even when opening the set then fails.
  archiveName = m_archiveName;
  return OpenScenarioArchive(m_folder + m_archiveName);
}

bool CScenarioArchiveHost::ReadScenarioFile(const std::string& name, std::vector<uint8_t>& bytes) {
  return m_archive && ReadScenarioFromArchive(*m_archive, name, bytes);
}
