// Click-wait opcodes: waiting for the player, auto advance and their cursors. Ops 141 and 189
// are not written yet (their table rows skip them), so no instruction enters a click-wait state
// and no poll ever ends one.
#include "script/ScriptEngine.h"

uint32_t CScriptEngine::PollPlainClickWait() { return 0; }
uint32_t CScriptEngine::PollAutoWait(uint32_t) { return 0; }
uint32_t CScriptEngine::PollClickWait() { return 0; }
