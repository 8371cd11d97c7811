// The opcode table: one handler (or none) for each of the 256 opcodes. Every opcode family
// registers its handlers in ScriptXxxOps.cpp; an empty entry skips its instruction.
#pragma once

#include <cstdint>

class CScriptEngine;

using ScriptHandler = uint32_t (CScriptEngine::*)(int arg);

struct ScriptOpEntry {
  ScriptHandler handler = nullptr;
  int arg = 0;  // selector for handlers that serve two opcodes
};

class CScriptOpTable {
 public:
  void Set(int opcode, ScriptHandler handler, int arg = 0) {
    m_entries[opcode & 0xFF] = ScriptOpEntry{handler, arg};
  }
  const ScriptOpEntry& Get(uint8_t opcode) const { return m_entries[opcode]; }

  // The table with every family registered, built once.
  static const CScriptOpTable& GetTable();

 private:
  ScriptOpEntry m_entries[256];
};
