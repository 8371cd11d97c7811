// The system area of the save file: stored flags (entry 60), stored variables (entry 61),
// message flags (entry 62) and the read-message sets (entry 63).
//
// Blocks are read into memory bounded by their directory entry and the file, and worked on
// there, so no count stored in the file can move a read or a write outside its block. New or
// grown entries are committed as a whole new file; a range stored into an existing block is
// written in place, as only that block's bytes change.
#include <algorithm>
#include <cstring>
#include <new>

#include "files/SaveFile.h"
#include "files/SaveFileEdit.h"
#include "platform/ByteOrder.h"
#include "platform/ShiftJis.h"
#include "saves/GameSaves.h"
#include "script/ScriptBlockFile.h"
#include "script/ScriptEngine.h"

namespace {

constexpr uint32_t kStoredFlagsEntry = 60;
constexpr uint32_t kStoredVariablesEntry = 61;
constexpr uint32_t kMessageFlagsEntry = 62;
constexpr uint32_t kReadFlagsEntry = 63;

// The entry's block as far as the file holds it; false for an absent entry or a failed read.
bool ReadBlock(const CSaveFile& file, uint32_t entry, CMemoryBlockFile& out) {
  const SaveDirEntry& e = file.m_directory[entry];
  if (!file.IsOpen() || !e.offset) return false;
  const uint64_t fileSize = file.m_file.GetLength();
  if (e.offset > fileSize) return false;
  const uint32_t size = uint32_t(std::min<uint64_t>(e.size, fileSize - e.offset));
  try {
    out.m_bytes.assign(size, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  out.m_position = 0;
  return file.m_file.ReadAt(e.offset, out.m_bytes.data(), size) == size;
}

// Writes back the bytes of a block that differ from `before`, in place, and pushes them out.
bool WriteChangedBytes(CSaveFile& file, uint32_t entry, const std::vector<uint8_t>& before,
                       const std::vector<uint8_t>& after) {
  size_t first = 0, end = std::min(before.size(), after.size());
  while (first < end && before[first] == after[first]) ++first;
  while (end > first && before[end - 1] == after[end - 1]) --end;
  if (first == end) return true;
  const uint64_t at = uint64_t{file.m_directory[entry].offset} + first;
  return file.m_file.WriteAt(at, after.data() + first, uint32_t(end - first)) &&
         (!file.m_durable || file.m_file.Flush());
}

// How many bits (kind 0) or variables the block read holds behind its count word.
int32_t BlockCapacity(const CMemoryBlockFile& block, uint8_t kind) {
  const int64_t bytes = int64_t(block.m_bytes.size()) - 4;
  if (bytes <= 0) return 0;
  return int32_t(std::min<int64_t>(kind ? bytes / 4 : bytes * 8, INT32_MAX));
}

uint16_t ReadCountWord(const CSaveFile& file, uint32_t entry) {
  const SaveDirEntry& e = file.m_directory[entry];
  uint8_t b[4];
  if (!file.IsOpen() || !e.offset || file.m_file.ReadAt(e.offset, b, 4) != 4) return 0;
  return uint16_t(ReadLe32(b));
}

}  // namespace

uint16_t CGameSaves::ReadStoredFlagCount() const { return ReadCountWord(m_file, kStoredFlagsEntry); }

uint16_t CGameSaves::ReadStoredVariableCount() const {
  return ReadCountWord(m_file, kStoredVariablesEntry);
}

void CGameSaves::ReadStoredCounts(int32_t& flags, int32_t& variables) {
  flags = ReadStoredFlagCount();
  variables = ReadStoredVariableCount();
}

void CGameSaves::SaveFlagRange(uint16_t first, uint16_t last) {
  CMemoryBlockFile block;
  m_engine.GetFlags()->WriteRange(block, first, last);
  const uint32_t size = uint32_t(block.m_bytes.size());
  const SaveDirEntry& e = m_file.m_directory[kStoredFlagsEntry];
  const uint64_t fileSize = m_file.IsOpen() ? m_file.m_file.GetLength() : 0;
  bool ok = m_file.IsOpen();
  if (ok && e.offset && (e.offset > fileSize || e.offset < kSaveFirstDataOffset)) ok = false;
  else if (ok && e.offset && size <= e.size) {
    ok = m_file.m_file.WriteAt(e.offset, block.m_bytes.data(), size) &&
         (!m_file.m_durable || m_file.m_file.Flush());
  } else if (ok) {
    // A new entry goes to the end of the file, a block too small for the range grows: either
    // way no other block is written over.
    CSaveFileEdit edit(m_file);
    SaveDirEntry& entry = edit.m_directory[kStoredFlagsEntry];
    ok = edit.IsReady() &&
         (entry.offset ? edit.ResizeEntry(kStoredFlagsEntry, size)
                       : edit.AppendEntry(kStoredFlagsEntry, size, 0)) &&
         edit.WriteAt(entry.offset, block.m_bytes.data(), size) && edit.Commit();
  }
  if (!ok) m_host.ShowMessage(SjisText("フラグの保存に失敗しました。"), 0);
}

void CGameSaves::LoadFlagRange(uint16_t first, uint16_t last) {
  CFlagBits& flags = *m_engine.GetFlags();
  CMemoryBlockFile block;
  if (!m_file.m_directory[kStoredFlagsEntry].offset) {
    flags.SetRange(first, std::min<int32_t>(last, flags.GetBitCount() - 1), 0);
    return;
  }
  if (ReadBlock(m_file, kStoredFlagsEntry, block)) flags.ReadRange(block, first, last);
}

void CGameSaves::AllocSystemArea(uint16_t flagCount, uint16_t variableCount) {
  if (m_engine.m_storedFlagCount >= 1 || m_engine.m_storedVariableCount >= 1) return;
  const SaveDirEntry& flagsEntry = m_file.m_directory[kStoredFlagsEntry];
  const SaveDirEntry& varsEntry = m_file.m_directory[kStoredVariablesEntry];
  const uint64_t fileSize = m_file.IsOpen() ? m_file.m_file.GetLength() : 0;
  bool ok = false;
  if (!m_file.IsOpen()) {
    ok = false;
  } else if (!flagsEntry.offset || !varsEntry.offset) {
    // Both are made anew at the end of the file; an entry that existed is abandoned.
    CSaveFileEdit edit(m_file);
    const uint32_t flagBytes = ((uint32_t(flagCount) + 7) / 8 + 4) / 4 * 4 + 4;
    const uint32_t varBytes = 4u * variableCount;
    uint8_t word[4];
    ok = edit.IsReady() && edit.AppendEntry(kStoredFlagsEntry, flagBytes + 4, 0);
    WriteLe32(word, flagCount);
    ok = ok && edit.WriteAt(edit.m_directory[kStoredFlagsEntry].offset, word, 4);
    ok = ok && edit.AppendEntry(kStoredVariablesEntry, varBytes + 4, 0);
    WriteLe32(word, variableCount);
    ok = ok && edit.WriteAt(edit.m_directory[kStoredVariablesEntry].offset, word, 4) &&
         edit.Commit();
  } else if (flagsEntry.offset <= fileSize && varsEntry.offset <= fileSize) {
    flagCount = ReadStoredFlagCount();
    variableCount = ReadStoredVariableCount();
    ok = true;
  }
  if (!ok) {
    m_host.ShowMessage(SjisText("保存領域の確保に失敗しました。"), 0);
    return;
  }
  m_engine.m_storedFlagCount = flagCount;
  m_engine.m_storedVariableCount = variableCount;
}

bool CGameSaves::PrepareStoredRange(int32_t storedIndex, int32_t liveIndex, int32_t& count,
                                    uint8_t kind, const char* kindFailure,
                                    CMemoryBlockFile& block, int32_t& last) {
  const uint32_t entry = kind ? kStoredVariablesEntry : kStoredFlagsEntry;
  if (!m_file.m_directory[entry].offset) return false;
  if (kind > 1) {
    m_host.ShowMessage(SjisText(kindFailure), 0);
    return false;
  }
  const int32_t stored = kind ? m_engine.m_storedVariableCount : m_engine.m_storedFlagCount;
  // Negative starts would address bytes before the block.
  if (storedIndex < 0 || liveIndex < 0 || storedIndex >= stored) return false;
  if (!ReadBlock(m_file, entry, block)) return false;
  count = std::min({count, stored - storedIndex, BlockCapacity(block, kind) - storedIndex});
  last = int32_t(std::min<int64_t>(int64_t{liveIndex} + count - 1, INT32_MAX));
  return count > 0;
}

void CGameSaves::StoreRangeToSystemArea(int32_t storedIndex, int32_t liveIndex, int32_t count,
                                        uint8_t kind) {
  CMemoryBlockFile block;
  int32_t last;
  if (!PrepareStoredRange(storedIndex, liveIndex, count, kind,
                          "フラグ・変数の保存に失敗しました。", block, last))
    return;
  const std::vector<uint8_t> before = block.m_bytes;
  const bool changed = kind ? m_engine.GetVars()->WriteRange(block, liveIndex, last, storedIndex)
                            : m_engine.GetFlags()->UpdateRangeInFile(block, liveIndex, last,
                                                                    storedIndex);
  // The block in memory never grows past what was read: the write stays inside the entry.
  if (changed && block.m_bytes.size() == before.size())
    WriteChangedBytes(m_file, kind ? kStoredVariablesEntry : kStoredFlagsEntry, before,
                      block.m_bytes);
}

void CGameSaves::LoadRangeFromSystemArea(int32_t storedIndex, int32_t liveIndex, int32_t count,
                                         uint8_t kind) {
  CMemoryBlockFile block;
  int32_t last;
  if (!PrepareStoredRange(storedIndex, liveIndex, count, kind,
                          "フラグ・変数のロードに失敗しました。", block, last))
    return;
  if (kind) m_engine.GetVars()->ReadRange(block, liveIndex, last, storedIndex);
  else m_engine.GetFlags()->ReadRangeAt(block, liveIndex, last, storedIndex);
}

bool CGameSaves::LoadMessageFlags(CFlagBits& flags) {
  CMemoryBlockFile block;
  if (!ReadBlock(m_file, kMessageFlagsEntry, block)) return false;
  const size_t n = std::min(block.m_bytes.size(), size_t(flags.GetByteCount()));
  if (n) std::memcpy(flags.GetBytes(), block.m_bytes.data(), n);
  return true;
}

uint8_t CGameSaves::SaveReadFlags() {
  if (!m_file.IsOpen()) return 0;
  CMemoryBlockFile block;
  if (!m_engine.GetReadSets()->WriteToFile(block, 0)) return 0;
  const uint32_t size = uint32_t(block.m_bytes.size());
  CSaveFileEdit edit(m_file);
  SaveDirEntry& entry = edit.m_directory[kReadFlagsEntry];
  // The entry grows in place; one whose block lies outside the file gets a new one at the end.
  const bool inFile = entry.offset && uint64_t{entry.offset} + entry.size <= edit.GetSize();
  bool ok = edit.IsReady() && inFile && edit.ResizeEntry(kReadFlagsEntry, size);
  if (!ok) ok = edit.IsReady() && edit.AppendEntry(kReadFlagsEntry, size, 2);
  ok = ok && edit.WriteAt(entry.offset, block.m_bytes.data(), size) && edit.Commit();
  return ok ? 1 : 0;
}

bool CGameSaves::LoadReadFlags(CReadFlagSets& sets) {
  CMemoryBlockFile block;
  // The block is bounded by its entry: its stored total, records and bit arrays must fit.
  if (!ReadBlock(m_file, kReadFlagsEntry, block)) return false;
  return sets.ReadFromFile(block, 0);
}
