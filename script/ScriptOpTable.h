// The opcode table: every one of the 256 opcodes with its name, its family, its state and the
// handler that runs it. The rows are listed once, in opcode order, in ScriptOpTable.cpp, so an
// opcode's name and state are found from its number in one place; each family's handlers live
// in ScriptXxxOps.cpp and reach the outside through the family's service of the script host.
#pragma once

#include <cstdint>
#include <string_view>

class CScriptEngine;

using ScriptHandler = uint32_t (CScriptEngine::*)(int arg);

// The opcode families, each with its service object on the script host.
enum class ScriptFamily : uint8_t {
  None,       // no opcode
  Control,    // scenario jumps and calls, gotos, gosubs, halt, the no-effect opcodes
  Variable,   // flags, variables, options, status, read marks, the script timer
  Display,    // VRAM slots, pictures, transitions, effects        (CScriptDisplay)
  Movie,      // the frame-movie player and full-motion movies     (CScriptMovie)
  Text,       // message window, messages, log, choice popup       (CScriptText)
  Sound,      // music, effects, voices, CD audio, volumes          (CScriptSound)
  ClickWait,  // waiting for the player, wait cursors              (CScriptClickWait)
  System,     // cursors, choice areas, screens, waits, programs   (CScriptSystem)
  Saves,      // saved games and the save file's system area       (CScriptSaves)
};

enum class ScriptOpState : uint8_t {
  Unassigned,  // no such opcode: the instruction is skipped by its length
  Built,       // the handler runs
  NoEffect,    // the opcode does nothing by design: its handler skips the instruction
  NotBuilt,    // the opcode's handler is not written yet: skipped by its length meanwhile
};

struct ScriptOpEntry {
  const char* name = nullptr;  // the handler's name without "Cmd"; the assembler's mnemonic
  ScriptFamily family = ScriptFamily::None;
  ScriptOpState state = ScriptOpState::Unassigned;
  ScriptHandler handler = nullptr;  // null: the engine ends and skips the instruction
  int arg = 0;                      // selector for handlers that serve two opcodes
};

class CScriptOpTable {
 public:
  const ScriptOpEntry& Get(uint8_t opcode) const { return m_entries[opcode]; }
  // The opcode named `name`, ignoring ASCII case; -1 when none is. The no-effect opcodes have
  // no name of their own.
  int Find(std::string_view name) const;

  // The table, built once from the rows.
  static const CScriptOpTable& GetTable();

 private:
  ScriptOpEntry m_entries[256];
};
