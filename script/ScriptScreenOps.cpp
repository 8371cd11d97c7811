// The system opcodes that open screens: the save or load screen (op 229), the options screen
// (op 230) and the title (op 233), through the host's CScriptSystem. Each ends at once; while
// the screen is open the engine stands still, and a screen that cannot open is passed over.
#include "script/ScriptEngine.h"

uint32_t CScriptEngine::CmdOpenSaveLoadScreen(int) {
  const uint8_t which = ReadU8();
  CScriptSystem& system = m_host->GetSystem();
  if (which == 0 || which == 2)
    system.OpenSaveScreen();
  else if (which == 1 || which == 3)
    system.OpenLoadScreen();
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdOpenOptionsScreen(int) {
  m_host->GetSystem().OpenOptionsScreen();
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdOpenTitleScreen(int) {
  const int32_t variable = ReadValue();
  m_host->GetSystem().OpenTitleScreen(variable);
  return SkipInstruction();
}
