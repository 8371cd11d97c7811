// Headless script host.
#include "tools/lib/QsxMemoryHost.h"

#include "platform/ShiftJis.h"

namespace {

// Only a to z change; other bytes, including those of UTF-8 characters, pass through as they are.
std::string Upper(const std::string& s) {
  std::string out = s;
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = char(c - 32);
  return out;
}

}  // namespace

void CQsxMemoryHost::AddFile(const std::string& name, std::vector<uint8_t> bytes) {
  m_files[Upper(name)] = std::move(bytes);
}

// The name is logged before the lookup, so failed requests show up in m_reads too; on a miss
// `bytes` keeps its old contents.
bool CQsxMemoryHost::ReadScenarioFile(const std::string& name, std::vector<uint8_t>& bytes) {
  m_reads.push_back(name);
  auto it = m_files.find(Upper(name));
  if (it == m_files.end()) return false;
  bytes = it->second;
  return true;
}

void CQsxMemoryHost::ShowMessage(const char* text, uint32_t flags) {
  m_messages.push_back({SjisToUtf8(text), flags});
}

// A setting outside the array reads as 0, and SetSetting drops such a write.
int32_t CQsxMemoryHost::GetSetting(ScriptSetting setting) {
  int i = int(setting);
  return i >= 0 && i < int(ScriptSetting::Count) ? m_settings[i] : 0;
}

void CQsxMemoryHost::SetSetting(ScriptSetting setting, int32_t value) {
  int i = int(setting);
  if (i >= 0 && i < int(ScriptSetting::Count)) m_settings[i] = value;
}
