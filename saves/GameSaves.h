// Saved games and the system area of the save file: saving the running game into a slot
// record, loading one back (the engine then restarts with "LOAD"), the slot queries of the save
// and load screens, the game sound state, and the stored flags, stored variables, message flags
// and read-message sets kept across games. Works on a CSaveFile and a script engine; the rest of
// the program is reached only through CSaveGameHost, so it runs without a main window.
//
// No interruption loses a slot: a saved game is written to free space in the file before its
// directory record points at it (CSaveFile::WriteEntryBlock), and the rarer changes that move
// blocks (new system-area entries, the read-message sets) put a whole new file in place
// (CSaveFileEdit). The file keeps the original layout: a header, the directory, blocks.
#pragma once

#include <cstdint>

#include "saves/SaveGameHost.h"
#include "saves/SaveRecord.h"
#include "script/ScriptSaves.h"

class CMemoryBlockFile;
class CSaveFile;
class CScriptEngine;

// Also the engine's saved-games service: app/ hands it to the script host.
class CGameSaves final : public CScriptSaves {
 public:
  CGameSaves(CSaveFile& file, CScriptEngine& engine, CSaveGameHost& host);

  // --- slots ---
  // Saves into slot 0-59 with a thumbnail of a VRAM slot (-1: the shown picture). 1 on
  // success; 0 for a slot outside 0-59 (silently) or when the file could not be written
  // ("セーブに失敗しました。" is shown; the file is as it was).
  uint8_t SaveSlot(int32_t slot, int32_t vramSlot) override;
  // Reads and checks the slot's record, then applies it and restarts the engine with "LOAD".
  // False, with a message and nothing of the running game changed, for an absent, unreadable
  // or damaged record.
  bool LoadSlot(int32_t slot) override;
  // LoadSlot, then on success the message window's text and choices close and the click wait
  // ends (the load screens).
  bool LoadSlotAndRefresh(int32_t slot);
  bool SaveSlotExists(int32_t slot) override { return HasSlot(slot); }
  // The newest of slots 0-49 by stored date and time (ties keep the lower slot); -1 for none.
  int32_t FindLatestSaveSlot() const;
  // File offset of a field of the slot's record: kinds 1 and 2 the time, 4 the thumbnail block,
  // 3 the texts, 6 the flags, 7 the variables; 0 for other kinds, absent slots and slots
  // outside 0-59.
  uint32_t GetSlotFieldOffset(int32_t slot, int32_t kind) const;
  // Slot -1: the texts (or the local time) the next save stores; an existing slot: what it
  // holds. `out` gets 160 bytes (two NUL-padded texts of 80). False for a null buffer, an
  // absent slot or a short read.
  bool ReadSlotText(int32_t slot, uint8_t* out) const;
  bool ReadSlotTime(int32_t slot, SaveTime* out) const;
  // The same for the script's op 239 (sub-commands 4 and 5).
  bool ReadSlotDate(int32_t slot, int32_t* out6) override;
  bool ReadSlotTexts(int32_t slot, uint8_t* out160) override { return ReadSlotText(slot, out160); }

  // Script op 239, copying from slots: ranges stop at the first index outside their arrays.
  void CopyFlagsFromSlot(int32_t dst, int32_t slot, int32_t src, int32_t count,
                         int32_t mode) override;
  void CopyVariablesFromSlot(int32_t dst, int32_t slot, int32_t src, int32_t count) override;
  void CopySlotPresence(int32_t first, int32_t slot, int32_t count, int32_t mode) override;
  void StoreLatestSlot(int32_t variable) override;

  // --- the game sound state (no sound manager: nothing happens, sizes are 0) ---
  void CaptureGameSoundState();
  // kSaveSoundStateSize bytes; false and nothing written or read without a sound manager.
  bool WriteGameSoundState(uint8_t* out);
  bool ReadGameSoundState(const uint8_t* in);
  void RestoreGameSoundState(uint32_t fadeMs);
  uint32_t GetGameSoundStateSize();

  // --- the system area ---
  // Entry 60's count word (low 16 bits); 0 without entry 60.
  uint16_t ReadStoredFlagCount() const;
  // Entry 61's count word (low 16 bits); 0 without entry 61.
  uint16_t ReadStoredVariableCount() const;
  // The stored counts from entries 60 and 61 (at engine start).
  void ReadStoredCounts(int32_t& flags, int32_t& variables) override;
  // Script ops 56 and 57: the live flags first … last to and from entry 60.
  void SaveFlagRange(uint16_t first, uint16_t last) override;
  void LoadFlagRange(uint16_t first, uint16_t last) override;
  // Script op 72: creates entries 60 and 61 for the counts, or takes the counts they hold.
  void AllocSystemArea(uint16_t flagCount, uint16_t variableCount) override;
  // Script ops 73 and 74: kind 0 flags (entry 60), 1 variables (entry 61); ranges are clipped
  // to the stored counts and to the entries' blocks.
  void StoreRangeToSystemArea(int32_t storedIndex, int32_t liveIndex, int32_t count,
                              uint8_t kind) override;
  void LoadRangeFromSystemArea(int32_t storedIndex, int32_t liveIndex, int32_t count,
                               uint8_t kind) override;
  // Entry 62's bytes (when present) become the message flags; false without entry 62.
  bool LoadMessageFlags(CFlagBits& flags) override;
  // The engine's read-message sets into entry 63 (at exit); 1 on success.
  uint8_t SaveReadFlags();
  // Entry 63 into the sets (at start); false without it or for a damaged block.
  bool LoadReadFlags(CReadFlagSets& sets) override;

 private:
  bool HasSlot(int32_t slot) const;
  bool ReadEntryBytes(uint32_t entry, uint32_t offset, uint32_t size, uint8_t* out) const;
  // The block and the clipped range of a stored range operation; false when there is nothing
  // to do (`kindFailure`, UTF-8, is shown for a kind other than 0 and 1 of an existing entry).
  bool PrepareStoredRange(int32_t storedIndex, int32_t liveIndex, int32_t& count, uint8_t kind,
                          const char* kindFailure, CMemoryBlockFile& block, int32_t& last);
  uint32_t GetFlagBytes() const;
  uint32_t GetVariableCount() const;

  CSaveFile& m_file;
  CScriptEngine& m_engine;
  CSaveGameHost& m_host;
};
