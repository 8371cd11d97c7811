// Display opcodes: VRAM layers, images, transitions, effects and movies.
// Not built yet: every handler skips its instruction by its length, like an opcode without
// a handler, so a scenario runs on past them until the family is filled in.
#include "script/ScriptEngine.h"
#include "script/ScriptOpTable.h"

void CScriptEngine::RegisterDisplayOps(CScriptOpTable& table) {
  table.Set(80, &CScriptEngine::CmdSetupVram);
  table.Set(81, &CScriptEngine::CmdShowVram);
  table.Set(82, &CScriptEngine::CmdHideDisplay);
  table.Set(83, &CScriptEngine::CmdFillVram);
  table.Set(84, &CScriptEngine::CmdFadeVram);
  table.Set(85, &CScriptEngine::CmdFadeScreen);
  table.Set(86, &CScriptEngine::CmdLoadImage);
  table.Set(87, &CScriptEngine::CmdCopyVram);
  table.Set(88, &CScriptEngine::CmdFillRect);
  table.Set(89, &CScriptEngine::CmdSetTextSize);
  table.Set(90, &CScriptEngine::CmdSetTextStyle);
  table.Set(91, &CScriptEngine::CmdDrawTextStream);
  table.Set(92, &CScriptEngine::CmdStartMovie);
  table.Set(93, &CScriptEngine::CmdDrawMovieFinalFrame);
  table.Set(94, &CScriptEngine::CmdTransitionWithMusic);
  table.Set(95, &CScriptEngine::CmdTransitionStopMusic);
  table.Set(96, &CScriptEngine::CmdRuleTransition);
  table.Set(97, &CScriptEngine::CmdStretchVram);
  table.Set(98, &CScriptEngine::CmdScrollBox);
  table.Set(99, &CScriptEngine::CmdQuake);
  table.Set(101, &CScriptEngine::CmdLoadMovie);
  table.Set(105, &CScriptEngine::CmdReleaseMovie);
  table.Set(111, &CScriptEngine::CmdDrawThumbnail);
  table.Set(188, &CScriptEngine::CmdRestoreDisplay);
  table.Set(234, &CScriptEngine::CmdSetImageName);
  table.Set(235, &CScriptEngine::CmdClearImageName);
}

uint32_t CScriptEngine::CmdSetupVram(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdShowVram(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdHideDisplay(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdFillVram(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdFadeVram(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdFadeScreen(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdLoadImage(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdCopyVram(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdFillRect(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdSetTextSize(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdSetTextStyle(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdDrawTextStream(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdStartMovie(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdDrawMovieFinalFrame(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdTransitionWithMusic(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdTransitionStopMusic(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdRuleTransition(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdStretchVram(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdScrollBox(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdQuake(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdLoadMovie(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdReleaseMovie(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdDrawThumbnail(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdRestoreDisplay(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdSetImageName(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdClearImageName(int) { return SkipInstruction(); }
