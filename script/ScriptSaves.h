// What the engine and the saved-game opcodes need of the save file: the read marks and message
// flags kept in its system area, the flag and variable ranges of ops 56, 57 and 72-74, and the
// slots of op 239's save, load and copy.
//
// Seam: the script engine declares what it needs as this interface; CNoScriptSaves stands in
// while there is no save file (handlers never test for null); app/MainWndScriptHost binds it to
// the save file; tests/support/ScriptFakes.h records its calls.
#pragma once

class CFlagBits;
class CReadFlagSets;

class CScriptSaves {
 public:
  virtual ~CScriptSaves() = default;

  // Fills the sets from the save file; false when there is nothing to read.
  virtual bool LoadReadFlags(CReadFlagSets& sets) = 0;
  // Fills the message flags from the save file; false when there is nothing to read.
  virtual bool LoadMessageFlags(CFlagBits& flags) = 0;
};

// Without a save file there is nothing to read.
class CNoScriptSaves : public CScriptSaves {
 public:
  bool LoadReadFlags(CReadFlagSets&) override { return false; }
  bool LoadMessageFlags(CFlagBits&) override { return false; }
};
