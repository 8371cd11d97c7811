// The script's blocks as stored in the save file: the read-message sets block, flag range blocks
// (whole and at a bit offset, read and updated in place) and variable range blocks.
#include <cstddef>
#include <cstdint>

#include "script/FlagBits.h"
#include "script/ReadFlagSets.h"
#include "script/ScriptBlockFile.h"
#include "script/ScriptVars.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // The first two bytes choose range ends and offsets; the rest is the file.
  int32_t first = data[0] % 64;
  int32_t last = first + data[1];
  CMemoryBlockFile file;
  file.m_bytes.assign(data + 2, data + size);

  CReadFlagSets sets;
  sets.ReadFromFile(file, 0);
  sets.Select("START.qsx", 100);
  sets.SetCurrentBit(50);
  CMemoryBlockFile out;
  sets.WriteToFile(out, 0);
  CReadFlagSets again;
  again.ReadFromFile(out, 0);

  CFlagBits flags;
  file.Seek(0);
  flags.ReadRange(file, first, last);
  file.Seek(0);
  flags.ReadRangeAt(file, first, last, data[1]);
  file.Seek(0);
  flags.UpdateRangeInFile(file, first, last, data[0]);

  CScriptVars vars;
  file.Seek(0);
  vars.ReadRange(file, first, last, data[1] % 16);
  file.Seek(0);
  vars.WriteRange(file, first, last, data[0] % 16);
  return 0;
}
