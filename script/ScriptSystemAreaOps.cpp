// System-area opcodes: flag and variable ranges kept in the save file across games.
// Not built yet: every handler skips its instruction by its length, like an opcode without
// a handler, so a scenario runs on past them until the family is filled in.
#include "script/ScriptEngine.h"
#include "script/ScriptOpTable.h"

void CScriptEngine::RegisterSystemAreaOps(CScriptOpTable& table) {
  table.Set(56, &CScriptEngine::CmdSaveFlagRange);
  table.Set(57, &CScriptEngine::CmdLoadFlagRange);
  table.Set(72, &CScriptEngine::CmdAllocSystemArea);
  table.Set(73, &CScriptEngine::CmdStoreToSystemArea);
  table.Set(74, &CScriptEngine::CmdLoadFromSystemArea);
}

uint32_t CScriptEngine::CmdSaveFlagRange(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdLoadFlagRange(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdAllocSystemArea(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdStoreToSystemArea(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdLoadFromSystemArea(int) { return SkipInstruction(); }
