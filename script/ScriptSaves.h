// What the engine and the saved-game opcodes need of the save file: the read marks, message
// flags and stored counts kept in its system area, the flag and variable ranges of ops 56, 57
// and 72-74, the slots of op 239's save, load and copy, and whether a slot holds a game (op 111).
//
// Seam: the script engine declares what it needs as this interface; CNoScriptSaves stands in
// while there is no save file (handlers never test for null); saves/CGameSaves serves it over
// the save file and app/ hands that to the engine; tests/support/ScriptFakes.h records its calls.
#pragma once

#include <cstdint>

class CFlagBits;
class CReadFlagSets;

class CScriptSaves {
 public:
  virtual ~CScriptSaves() = default;

  // Fills the sets from the save file; false when there is nothing to read.
  virtual bool LoadReadFlags(CReadFlagSets& sets) = 0;
  // Fills the message flags from the save file; false when there is nothing to read.
  virtual bool LoadMessageFlags(CFlagBits& flags) = 0;
  // The counts of the stored flags and stored variables (0 while none are kept).
  virtual void ReadStoredCounts(int32_t& flags, int32_t& variables) = 0;

  // Ops 56 and 57: the live flags first … last to and from the stored flags.
  virtual void SaveFlagRange(uint16_t first, uint16_t last) = 0;
  virtual void LoadFlagRange(uint16_t first, uint16_t last) = 0;
  // Op 72: makes room for the stored flags and variables, or takes the counts kept.
  virtual void AllocSystemArea(uint16_t flagCount, uint16_t variableCount) = 0;
  // Ops 73 and 74: kind 0 flags, 1 variables.
  virtual void StoreRangeToSystemArea(int32_t storedIndex, int32_t liveIndex, int32_t count,
                                      uint8_t kind) = 0;
  virtual void LoadRangeFromSystemArea(int32_t storedIndex, int32_t liveIndex, int32_t count,
                                       uint8_t kind) = 0;

  // Op 239: a save into slot 0-59 with a thumbnail of a VRAM slot (-1 the shown picture), 1 on
  // success; a load, which restarts the engine with "LOAD" when it succeeds.
  virtual uint8_t SaveSlot(int32_t slot, int32_t vramSlot) = 0;
  virtual bool LoadSlot(int32_t slot) = 0;
  virtual void CopyFlagsFromSlot(int32_t dst, int32_t slot, int32_t src, int32_t count,
                                 int32_t mode) = 0;
  virtual void CopyVariablesFromSlot(int32_t dst, int32_t slot, int32_t src, int32_t count) = 0;
  virtual void CopySlotPresence(int32_t first, int32_t slot, int32_t count, int32_t mode) = 0;
  // The newest normal slot (or -1) into the variable.
  virtual void StoreLatestSlot(int32_t variable) = 0;
  virtual bool SaveSlotExists(int32_t slot) = 0;
  // Op 239 sub-command 4: year, month, day, hour, minute and second of the slot's stored time,
  // or of the local time for slot -1; false for an empty slot or a failed read.
  virtual bool ReadSlotDate(int32_t slot, int32_t* out6) = 0;
  // Op 239 sub-command 5: the slot's two 80-byte save texts (the engine's own for -1) into
  // 160 bytes; false for an empty slot or a failed read.
  virtual bool ReadSlotTexts(int32_t slot, uint8_t* out160) = 0;
};

// Without a save file there is nothing to read, nothing is stored and no slot holds a game.
class CNoScriptSaves : public CScriptSaves {
 public:
  bool LoadReadFlags(CReadFlagSets&) override { return false; }
  bool LoadMessageFlags(CFlagBits&) override { return false; }
  void ReadStoredCounts(int32_t& flags, int32_t& variables) override { flags = variables = 0; }
  void SaveFlagRange(uint16_t, uint16_t) override {}
  void LoadFlagRange(uint16_t, uint16_t) override {}
  void AllocSystemArea(uint16_t, uint16_t) override {}
  void StoreRangeToSystemArea(int32_t, int32_t, int32_t, uint8_t) override {}
  void LoadRangeFromSystemArea(int32_t, int32_t, int32_t, uint8_t) override {}
  uint8_t SaveSlot(int32_t, int32_t) override { return 0; }
  bool LoadSlot(int32_t) override { return false; }
  void CopyFlagsFromSlot(int32_t, int32_t, int32_t, int32_t, int32_t) override {}
  void CopyVariablesFromSlot(int32_t, int32_t, int32_t, int32_t) override {}
  void CopySlotPresence(int32_t, int32_t, int32_t, int32_t) override {}
  void StoreLatestSlot(int32_t) override {}
  bool SaveSlotExists(int32_t) override { return false; }
  bool ReadSlotDate(int32_t, int32_t*) override { return false; }
  bool ReadSlotTexts(int32_t, uint8_t*) override { return false; }
};
