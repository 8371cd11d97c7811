// Default host: every outside service absent.
#include "script/ScriptHost.h"

// Answers every call at once with a fixed value and keeps no state, so calls may come in any
// order. Preparing the archive succeeds but each file read fails, and the output arguments are
// left as the caller passed them.
CScriptHost::~CScriptHost() = default;
bool CScriptHost::PrepareScenarioArchive(std::string&) { return true; }
bool CScriptHost::ReadScenarioFile(const std::string&, std::vector<uint8_t>&) { return false; }
uint32_t CScriptHost::GetGameTime() { return 0; }
void CScriptHost::ShowMessage(const char*, uint32_t) {}
bool CScriptHost::IsAnyScreenOpen() { return false; }
void CScriptHost::PostClose() {}
void CScriptHost::NotifyScreensGameLoaded() {}
void CScriptHost::StopMessageText() {}
std::string CScriptHost::GetStartScenario() { return "START"; }
int32_t CScriptHost::GetSetting(ScriptSetting) { return 0; }
void CScriptHost::SetSetting(ScriptSetting, int32_t) {}
void CScriptHost::StopChannel(int, bool) {}
void CScriptHost::ClearCursorOverride() {}
void CScriptHost::SlideMsgWnd(int) {}
bool CScriptHost::LoadReadFlags(CReadFlagSets&) { return false; }
bool CScriptHost::LoadMessageFlags(CFlagBits&) { return false; }
// Null here means there is no display, so a caller has to test the pointer before using it.
CScriptDisplay* CScriptHost::GetDisplay() { return nullptr; }
