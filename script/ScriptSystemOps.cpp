// Choice-area and system opcodes: cursors, choice areas, screens, other programs, timed waits.
// Not built yet: every handler skips its instruction by its length, like an opcode without
// a handler, so a scenario runs on past them until the family is filled in.
#include "script/ScriptEngine.h"
#include "script/ScriptOpTable.h"

void CScriptEngine::RegisterSystemOps(CScriptOpTable& table) {
  table.Set(9, &CScriptEngine::CmdRunProgram);
  table.Set(10, &CScriptEngine::CmdOpenDocument);
  table.Set(128, &CScriptEngine::CmdLoadCursor);
  table.Set(129, &CScriptEngine::CmdSetCursor);
  table.Set(130, &CScriptEngine::CmdClipCursor);
  table.Set(131, &CScriptEngine::CmdMoveCursor);
  table.Set(132, &CScriptEngine::CmdDefineChoiceArea);
  table.Set(133, &CScriptEngine::CmdChoiceAreaInput);
  table.Set(136, &CScriptEngine::CmdLinkChoiceArea);
  table.Set(137, &CScriptEngine::CmdResetChoiceAreas);
  table.Set(138, &CScriptEngine::CmdLoadChoiceLayout);
  table.Set(139, &CScriptEngine::CmdFreeChoiceLayout);
  table.Set(140, &CScriptEngine::CmdSetChoiceArea);
  table.Set(142, &CScriptEngine::CmdGetCursor);
  table.Set(179, &CScriptEngine::CmdAskQuestion);
  table.Set(229, &CScriptEngine::CmdOpenSaveLoadScreen);
  table.Set(230, &CScriptEngine::CmdOpenOptionsScreen);
  table.Set(233, &CScriptEngine::CmdOpenTitleScreen);
  table.Set(239, &CScriptEngine::CmdSaveLoad);
  table.Set(240, &CScriptEngine::CmdReopenArchive);
  table.Set(241, &CScriptEngine::CmdWait);
  table.Set(244, &CScriptEngine::CmdSetMenuAllowed);
  table.Set(245, &CScriptEngine::CmdSetSaveAllowed);
  table.Set(250, &CScriptEngine::CmdSetTimeBase);
  table.Set(251, &CScriptEngine::CmdWaitUntil);
}

uint32_t CScriptEngine::CmdRunProgram(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdOpenDocument(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdLoadCursor(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdSetCursor(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdClipCursor(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdMoveCursor(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdDefineChoiceArea(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdChoiceAreaInput(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdLinkChoiceArea(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdResetChoiceAreas(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdLoadChoiceLayout(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdFreeChoiceLayout(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdSetChoiceArea(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdGetCursor(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdAskQuestion(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdOpenSaveLoadScreen(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdOpenOptionsScreen(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdOpenTitleScreen(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdSaveLoad(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdReopenArchive(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdWait(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdSetMenuAllowed(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdSetSaveAllowed(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdSetTimeBase(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdWaitUntil(int) { return SkipInstruction(); }
