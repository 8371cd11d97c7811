// Saved games from outside: a save file of any bytes, every slot loaded, the slot queries, the
// system-area reads, and one save and one store of the read-message sets on top of it.
#include "FuzzTempFile.h"
#include "files/SaveFile.h"
#include "saves/GameSaves.h"
#include "script/ScriptEngine.h"
#include "tools/lib/QsxMemoryHost.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = FuzzTempPath("qvfuzzslot");
  static CQsxMemoryHost scripts;
  static CScriptEngine* engine = [] {
    auto* e = new CScriptEngine(&scripts);
    // Small counts, so that records of a few kilobytes more than the fixed part are whole.
    e->GetFlags()->Resize(16);
    e->GetVars()->Resize(3);
    return e;
  }();
  FuzzWriteFile(path, data, size);
  CSaveFile file;
  if (!file.Open(path.c_str())) return 0;
  file.m_durable = false;
  CAbsentSaveGameHost host;
  CGameSaves saves(file, *engine, host);
  saves.ReadStoredCounts(engine->m_storedFlagCount, engine->m_storedVariableCount);
  for (int32_t slot = 0; slot < kSaveSlotCount; ++slot) {
    if (!saves.SaveSlotExists(slot)) continue;
    saves.LoadSlot(slot);
    uint8_t texts[160];
    saves.ReadSlotText(slot, texts);
    saves.CopyFlagsFromSlot(0, slot, 0, 16, 0);
    saves.CopyVariablesFromSlot(0, slot, 0, 3);
  }
  saves.FindLatestSaveSlot();
  saves.LoadReadFlags(*engine->GetReadSets());
  saves.LoadMessageFlags(*engine->GetMessageFlags());
  saves.LoadFlagRange(0, 15);
  saves.LoadRangeFromSystemArea(0, 0, 16, 0);
  saves.LoadRangeFromSystemArea(0, 0, 3, 1);
  saves.StoreRangeToSystemArea(2, 0, 16, 0);
  saves.StoreRangeToSystemArea(1, 0, 3, 1);
  const uint8_t steer = size ? data[size - 1] : 0;
  saves.SaveSlot(steer % 64, -1);
  saves.SaveReadFlags();
  engine->m_storedFlagCount = engine->m_storedVariableCount = 0;
  return 0;
}
