// Control opcodes: quit, scenario jumps and calls, gotos, gosubs, indexed jumps, halt, and the
// no-effect opcodes.
#include "platform/ShiftJis.h"
#include "script/ScriptEngine.h"

// Carries out the script's jumps, calls and returns. Operands are read before a return point is
// saved or another scenario is loaded. Scenario returns reload the saved scenario by name, while
// gosub returns restore only an offset, so both check it against the loaded body.
uint32_t CScriptEngine::CmdNop(int) { return SkipInstruction(); }

uint32_t CScriptEngine::CmdQuit(int) {
  m_host->PostClose();
  EndInstruction();
  return 0;
}

uint32_t CScriptEngine::CmdJumpScenario(int) {
  std::string name = ReadName();
  ResetCallStacks();
  LoadScenario(name);
  EndInstruction();
  return 0;
}

uint32_t CScriptEngine::CmdCallScenario(int) {
  std::string name = ReadName();
  // The return point is taken while the calling scenario is still loaded.
  if (!PushScenario(GetReturnPoint())) return 1;
  LoadScenario(name);
  EndInstruction();
  return 0;
}

uint32_t CScriptEngine::CmdReturnScenario(int) {
  if (m_scenarioDepth == 0) return StopWithMessage(SjisText("サブシナリオの戻り先がありません"));
  --m_scenarioDepth;
  // Copied, because the popped slot may be reused while the scenario loads.
  ScenarioSlot slot = m_scenarioStack[m_scenarioDepth];
  if (LoadScenario(slot.name)) {
    if (slot.returnOffset > m_bodySize) return FailStep("%s の戻り先が範囲外です。");
    m_pc = slot.returnOffset;
  }
  EndInstruction();
  return 0;
}

uint32_t CScriptEngine::CmdGoto(int) { return JumpToLabelChecked(ReadU16()); }

uint32_t CScriptEngine::CmdGosub(int) {
  uint16_t label = ReadU16();
  // Tested before the push, so a full stack is never written past its end.
  if (m_gosubDepth >= kGosubLimit) return StopWithMessage(SjisText("スタックオーバーフロー"));
  m_gosubStack[m_gosubDepth++] = GetReturnPoint();
  return JumpToLabelChecked(label);
}

uint32_t CScriptEngine::CmdReturn(int) {
  if (m_gosubDepth == 0) return StopWithMessage(SjisText("サブルーチンの戻り先がありません"));
  uint32_t offset = m_gosubStack[--m_gosubDepth];
  // The offset may come from another scenario than the one now loaded.
  if (offset > m_bodySize) return FailStep("%s の戻り先が範囲外です。");
  m_pc = offset;
  EndInstruction();
  return 0;
}

uint32_t CScriptEngine::CmdGotoIndexed(int push) {
  int32_t v = ReadValue();
  uint8_t n = ReadU8();
  // With n = 3, values 0 to 2 choose a label; -1 or 3 goes on to the next instruction.
  if (v < 0 || v >= n) return SkipInstruction();
  // For v = 2 this passes two labels, leaving the third to be read.
  for (int32_t i = 0; i < v; ++i) ReadU16();
  // An entry cut off by the instruction's end is no label.
  if (GetRemaining() < 2) return SkipInstruction();
  uint16_t label = ReadU16();
  if (push) {
    if (m_gosubDepth >= kGosubLimit) return StopWithMessage(SjisText("スタックオーバーフロー"));
    m_gosubStack[m_gosubDepth++] = GetReturnPoint();
  }
  return JumpToLabelChecked(label);
}

uint32_t CScriptEngine::CmdGosubIndexed(int) { return CmdGotoIndexed(1); }

// Neither ends nor skips the instruction, so the script does not move on by itself.
uint32_t CScriptEngine::CmdHalt(int) { return 1; }
