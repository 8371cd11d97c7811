// Scenario files read through the scenario archive set.
#include "script/ScenarioArchive.h"

#include <new>

// A new set is built aside and replaces m_set only once it has opened, so a failed Open keeps the
// earlier one. ReadFile then opens, copies and closes one file per call.
bool CScenarioArchive::Open(const std::string& base) {
  auto set = std::make_unique<CArchiveSet>();
  if (!set->Open(base.c_str(), kCacheFiles, 0)) return false;
  m_set = std::move(set);
  return true;
}

bool CScenarioArchive::ReadFile(const std::string& name, std::vector<uint8_t>& bytes) {
  if (!m_set || !m_set->OpenFile(name.c_str())) return false;
  uint32_t size = m_set->GetSize();
  bool ok = true;
  try {
    bytes.assign(size, 0);
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  if (ok && size) ok = m_set->Read(bytes.data(), size) == size;
  m_set->CloseFile();
  return ok;
}
