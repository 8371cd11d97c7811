// The complete opcode table, assembled from every family's registrations.
#include "script/ScriptOpTable.h"

#include "script/ScriptEngine.h"

const CScriptOpTable& CScriptOpTable::GetTable() {
  static const CScriptOpTable table = [] {
    CScriptOpTable t;
    CScriptEngine::RegisterControlOps(t);
    CScriptEngine::RegisterVariableOps(t);
    CScriptEngine::RegisterSystemAreaOps(t);
    CScriptEngine::RegisterDisplayOps(t);
    CScriptEngine::RegisterTextOps(t);
    CScriptEngine::RegisterSoundOps(t);
    CScriptEngine::RegisterClickOps(t);
    CScriptEngine::RegisterSystemOps(t);
    return t;
  }();
  return table;
}
