// Click-wait opcodes: waiting for the player, auto advance and their cursors.
// Not built yet: every handler skips its instruction by its length, like an opcode without
// a handler, so a scenario runs on past them until the family is filled in.
#include "script/ScriptEngine.h"
#include "script/ScriptOpTable.h"

void CScriptEngine::RegisterClickOps(CScriptOpTable& table) {
  table.Set(141, &CScriptEngine::CmdWaitClick);
  table.Set(189, &CScriptEngine::CmdSetWaitCursors);
}

uint32_t CScriptEngine::CmdWaitClick(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdSetWaitCursors(int) { return SkipInstruction(); }

// The click-wait states are entered only by op 141, so until it is built no poll ever ends one.
uint32_t CScriptEngine::PollPlainClickWait() { return 0; }
uint32_t CScriptEngine::PollAutoWait(uint32_t) { return 0; }
uint32_t CScriptEngine::PollClickWait() { return 0; }
