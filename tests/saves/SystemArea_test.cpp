// The system area: stored flags and variables kept across games (ops 56, 57, 72, 73, 74),
// message flags, and the read-message sets stored at exit and read at start.
#include <gtest/gtest.h>

#include "SavesFixture.h"
#include "script/ScriptBlockFile.h"

namespace {

// Calls the saved-games object directly, without running scripts, and compares the result with the
// file on disk. A test sets live flags or variables in the engine, stores them, and re-reads the
// directory and entries; loading goes the other way, from file to engine. Entries 60 and 61 hold
// flags and variables behind a four-byte count, entry 62 holds message flags and entry 63 the
// read-message sets. The engine keeps its own copy of the two counts, which also limits range
// stores, so AllocSystemArea comes before them.
class SystemAreaTest : public SavesTest {
 protected:
  std::vector<uint8_t> Entry(uint32_t entry) { return Image().GetEntry(entry); }
  CFlagBits& Flags() { return *Engine().GetFlags(); }
  CScriptVars& Vars() { return *Engine().GetVars(); }
};

TEST_F(SystemAreaTest, AllocatingOnAFreshFileAppendsBothEntriesOnce) {
  m_saves->AllocSystemArea(2048, 512);
  CSaveFileImage image = Image();
  EXPECT_EQ(image.m_directory[60].offset, 7440u);
  // The flag block takes 264 bytes after its count word, eight more than the 256 that 2048 bits
  // need. Entry 61 then starts right behind it, at 7440 + 268 = 7708.
  EXPECT_EQ(image.m_directory[60].size, 4u + 264);
  EXPECT_EQ(image.m_directory[61].offset, 7440u + 268);
  EXPECT_EQ(image.m_directory[61].size, 4u + 2048);
  std::vector<uint8_t> flags(268, 0), vars(2052, 0);
  PutU32At(flags, 0, 2048);
  PutU32At(vars, 0, 512);
  EXPECT_EQ(image.GetEntry(60), flags);
  EXPECT_EQ(image.GetEntry(61), vars);
  EXPECT_EQ(Engine().m_storedFlagCount, 2048);
  EXPECT_EQ(Engine().m_storedVariableCount, 512);

  const std::vector<uint8_t> bytes = FileBytes();
  m_saves->AllocSystemArea(16, 16);  // the counts are set: nothing happens
  EXPECT_EQ(FileBytes(), bytes);

  // A new run takes both counts from their own entries.
  int32_t storedFlags = 0, storedVariables = 0;
  m_saves->ReadStoredCounts(storedFlags, storedVariables);
  EXPECT_EQ(storedFlags, 2048);
  EXPECT_EQ(storedVariables, 512);
  // Zeroed counts stand for an engine that has not yet read the file. Without this the call below
  // would return early, as the previous one did, and never look at the entries.
  Engine().m_storedFlagCount = Engine().m_storedVariableCount = 0;
  m_saves->AllocSystemArea(16, 16);  // both entries exist: their counts are taken
  EXPECT_EQ(Engine().m_storedFlagCount, 2048);
  EXPECT_EQ(FileBytes(), bytes);
}

TEST_F(SystemAreaTest, AllocatingWithAnEntryBeyondTheFileFails) {
  m_saves->AllocSystemArea(64, 8);
  // Only the directory in memory changes; the offset now lies at 1 GiB, far past the end of the
  // file. The counts are zeroed next so that the call really reads the entries, and they must stay
  // zero after the failure.
  m_file->m_directory[61].offset = 1u << 30;
  Engine().m_storedFlagCount = Engine().m_storedVariableCount = 0;
  m_saves->AllocSystemArea(64, 8);
  EXPECT_EQ(m_host.Messages(), "保存領域の確保に失敗しました。");
  EXPECT_EQ(Engine().m_storedFlagCount, 0);
}

TEST_F(SystemAreaTest, RangesGoToTheStoredBitsAndComeBack) {
  m_saves->AllocSystemArea(2048, 512);
  for (int f : {10, 12, 14}) Flags().SetBit(f, 1);
  Flags().SetBit(105, 1);  // a live flag outside the range stays out of the file
  // The arguments are stored index, live index, count and kind, where 0 means flags and 1
  // variables. Live 10, 12 and 14 go to stored 100, 102 and 104: 100 is byte 12, bit 4 (0x10), 102
  // is bit 6 (0x40), and 104 is byte 13, bit 0.
  m_saves->StoreRangeToSystemArea(100, 10, 5, 0);
  std::vector<uint8_t> stored = Entry(60);
  EXPECT_EQ(stored[4 + 12], 0x10 | 0x40);  // bits 100 and 102
  EXPECT_EQ(stored[4 + 13], 0x01);         // bit 104
  m_saves->LoadRangeFromSystemArea(100, 20, 5, 0);
  for (int f = 20; f < 25; ++f) EXPECT_EQ(Flags().GetBit(f), f % 2 == 0) << f;

  // A stored count of 102 lets only bits 100 and 101 be written.
  Flags().SetRange(10, 14, 1);
  Engine().m_storedFlagCount = 102;
  m_saves->StoreRangeToSystemArea(100, 10, 5, 0);
  stored = Entry(60);
  EXPECT_EQ(stored[4 + 12], 0x10 | 0x20 | 0x40);  // 101 now set, 102 as it was
  EXPECT_EQ(stored[4 + 13], 0x01);

  Vars().Set(5, -7);
  Vars().Set(6, 8);
  m_saves->StoreRangeToSystemArea(510, 5, 9, 1);  // clipped to stored 510 and 511
  stored = Entry(61);
  EXPECT_EQ(U32At(stored, 4 + 4 * 510), uint32_t(-7));
  EXPECT_EQ(U32At(stored, 4 + 4 * 511), 8u);
  // Clipping a range never enlarges the entry: it stays at 4 + 4 * 512 bytes.
  EXPECT_EQ(stored.size(), 2052u);
  m_saves->LoadRangeFromSystemArea(510, 100, 2, 1);
  EXPECT_EQ(Vars().Get(100), -7);
  EXPECT_EQ(Vars().Get(101), 8);
}

TEST_F(SystemAreaTest, RangesOutsideTheStoredBlocksAreRefused) {
  SetSmallState();
  Flags().Resize(2048);
  Vars().Resize(2048);
  m_saves->AllocSystemArea(64, 4);
  // Saved after the allocation, the slot lies behind entries 60 and 61, so a write that ran past
  // them would damage it.
  ASSERT_EQ(m_saves->SaveSlot(0, -1), 1);
  const std::vector<uint8_t> bytes = FileBytes();
  // The stored blocks are still zero, so setting every live value to something else makes any
  // stray write show up in the byte comparison.
  Flags().SetRange(0, 2047, 1);
  Vars().Fill(0, 2048, 5);
  const struct {
    const char* what;
    int32_t stored, live, count;
    uint8_t kind;
  } refused[] = {
      {"negative stored index", -8, 0, 16, 0},
      {"negative live index", 0, -8, 16, 0},
      {"stored index at the count", 64, 0, 1, 0},
      {"negative stored variable", -1, 0, 2, 1},
      {"stored variable beyond the count", 4, 0, 1, 1},
      {"no count", 0, 0, 0, 1},
  };
  for (const auto& r : refused) {
    m_saves->StoreRangeToSystemArea(r.stored, r.live, r.count, r.kind);
    EXPECT_EQ(FileBytes(), bytes) << r.what;
  }
  // A count word larger than its block: writes stay inside the entry's bytes.
  std::vector<uint8_t> hostile = bytes;
  // The offset is taken while the file is still open, because CloseSaveFile destroys m_file and
  // its directory.
  PutU32At(hostile, m_file->m_directory[60].offset, 0xFFFF);
  CloseSaveFile();
  WriteBytesToFile(Path(), hostile);
  OpenSaveFile();
  // The engine's count is raised as well, so that neither count stops the store and only the
  // entry's size in the directory can.
  Engine().m_storedFlagCount = 0xFFFF;
  m_saves->StoreRangeToSystemArea(0, 0, 2048, 0);
  const std::vector<uint8_t> after = FileBytes();
  const uint32_t end60 = m_file->m_directory[60].offset + m_file->m_directory[60].size;
  // Everything behind entry 60, which is entry 61 and slot 0, must be unchanged.
  EXPECT_TRUE(std::equal(after.begin() + end60, after.end(), hostile.begin() + end60));
  EXPECT_EQ(after[end60 - 1], 0xFF);  // the block itself was written to its end
  EXPECT_TRUE(m_saves->LoadSlot(0));
}

TEST_F(SystemAreaTest, OtherKindsAreReportedOnlyWhenTheEntryExists) {
  // No entry exists yet, so an unknown kind passes silently; the same call reports an error once
  // the area is allocated.
  m_saves->StoreRangeToSystemArea(0, 0, 1, 2);
  EXPECT_EQ(m_host.Messages(), "");
  m_saves->AllocSystemArea(64, 4);
  m_saves->StoreRangeToSystemArea(0, 0, 1, 2);
  m_saves->LoadRangeFromSystemArea(0, 0, 1, 7);
  EXPECT_EQ(m_host.Messages(), "フラグ・変数の保存に失敗しました。|フラグ・変数のロードに失敗しました。");
}

TEST_F(SystemAreaTest, FlagRangesGoToTheEndOfTheFileAndGrowWhenTheyDoNotFit) {
  SetSmallState();
  ASSERT_EQ(m_saves->SaveSlot(0, -1), 1);
  const std::vector<uint8_t> slot = Entry(0);
  Flags().Resize(2048);
  Flags().SetRange(0, 2047, 0);
  m_saves->LoadFlagRange(0, 99);  // no entry 60: the range is cleared
  Flags().SetBit(3, 1);
  Flags().SetBit(700, 1);
  m_saves->SaveFlagRange(0, 15);
  CSaveFileImage image = Image();
  // Slot 0 was saved first and fills 29511 bytes from 7440, so the new entry starts behind it.
  EXPECT_EQ(image.m_directory[60].offset, 7440u + 29511u);
  EXPECT_EQ(image.m_directory[60].size, 6u);
  // The count word is 16 and flag 3 gives 0x08 in the first byte; flag 700 lies outside the range
  // and is not stored.
  EXPECT_EQ(image.GetEntry(60), (std::vector<uint8_t>{16, 0, 0, 0, 0x08, 0}));

  // Both ends are included, so 0 to 1000 is 1001 flags, rounded up to 126 bytes.
  m_saves->SaveFlagRange(0, 1000);  // 4 + 126 bytes: the entry grows in place
  image = Image();
  EXPECT_EQ(image.m_directory[60].size, 130u);
  EXPECT_EQ(image.GetEntry(0), slot);
  // Cleared first, so that flags 3 and 700 can only come back from the file.
  Flags().SetRange(0, 2047, 0);
  m_saves->LoadFlagRange(0, 1000);
  EXPECT_TRUE(Flags().GetBit(3));
  EXPECT_TRUE(Flags().GetBit(700));
  Flags().SetBit(1500, 1);
  m_saves->LoadFlagRange(1400, 1600);  // the block holds 1001 bits: the rest are cleared
  EXPECT_FALSE(Flags().GetBit(1500));

  m_file->m_directory[60].offset = 1u << 30;
  m_saves->SaveFlagRange(0, 15);
  EXPECT_EQ(m_host.Messages(), "フラグの保存に失敗しました。");
}

TEST_F(SystemAreaTest, MessageFlagsComeFromTheirEntryWhenItExists) {
  CFlagBits& messages = *Engine().GetMessageFlags();
  messages.SetBit(0, 1);
  EXPECT_FALSE(m_saves->LoadMessageFlags(messages));  // no entry 62: nothing changes
  EXPECT_TRUE(messages.GetBit(0));
  CloseSaveFile();
  CSaveFileImage image = Image();
  // This entry has no count word; its bits start at byte 0. 0x81 in byte 1 gives flags 8 and 15,
  // and 0x02 in byte 2 gives flag 17. The zero byte clears flag 0, set above, so loading replaces
  // the flags rather than adding to them.
  image.AppendEntry(62, {0x00, 0x81, 0x02}, 0);
  ASSERT_TRUE(image.WriteToFile(Path()));
  OpenSaveFile();
  EXPECT_TRUE(m_saves->LoadMessageFlags(messages));
  EXPECT_FALSE(messages.GetBit(0));
  EXPECT_TRUE(messages.GetBit(8));
  EXPECT_TRUE(messages.GetBit(15));
  EXPECT_TRUE(messages.GetBit(17));
}

TEST_F(SystemAreaTest, ReadMessageSetsSurviveARestartAndGrowInPlace) {
  CReadFlagSets& sets = *Engine().GetReadSets();
  ASSERT_TRUE(sets.Select("b.qsx", 64));
  sets.SetCurrentBit(5);
  ASSERT_TRUE(sets.Select("A.qsx", 32));
  sets.SetCurrentBit(31);
  SetSmallState();
  ASSERT_EQ(m_saves->SaveSlot(0, -1), 1);  // a slot before entry 63 and one after it
  ASSERT_EQ(m_saves->SaveReadFlags(), 1);
  ASSERT_EQ(m_saves->SaveSlot(1, -1), 1);
  const uint32_t at = m_file->m_directory[63].offset;
  EXPECT_EQ(m_file->m_directory[63].kind, 2u);
  // Eight bytes of header, a 28-byte record for each set, then the bits: 8 bytes for the
  // 32-message set and 12 for the 64-message one, 84 in all.
  EXPECT_EQ(m_file->m_directory[63].size, 8u + 2 * 28 + 8 + 12);
  const std::vector<uint8_t> slot1 = Entry(1);

  // The next run reads them back; reading more messages grows the entry where it is.
  CloseSaveFile();
  CScriptEngine next(&m_scripts);
  CSaveFile file;
  ASSERT_TRUE(file.Open(Path().c_str()));
  CGameSaves saves(file, next, m_host);
  ASSERT_TRUE(saves.LoadReadFlags(*next.GetReadSets()));
  CReadFlagSets& loaded = *next.GetReadSets();
  ASSERT_EQ(loaded.GetCount(), 2u);
  // Set names match regardless of case: the bit stored under "b.qsx" is found through "B.QSX".
  ASSERT_TRUE(loaded.Select("B.QSX", 64));
  EXPECT_TRUE(loaded.TestCurrentBit(5));
  ASSERT_TRUE(loaded.Select("a.qsx", 32));
  EXPECT_TRUE(loaded.TestCurrentBit(31));
  // A third set adds a 28-byte record and 28 bytes of bits, so the entry grows from 84 to 140
  // bytes at the same offset.
  ASSERT_TRUE(loaded.Select("c.qsx", 200));
  ASSERT_EQ(saves.SaveReadFlags(), 1);
  EXPECT_EQ(file.m_directory[63].offset, at);
  EXPECT_EQ(file.m_directory[63].size, 8u + 3 * 28 + 8 + 12 + 28);
  file.Close();
  EXPECT_EQ(Image().GetEntry(1), slot1);
  // Slot 1 has moved up by those 56 bytes, with its content intact and its directory offset
  // updated.
  EXPECT_EQ(Image().m_directory[1].offset, at + 8 + 3 * 28 + 8 + 12 + 28);
}

TEST_F(SystemAreaTest, DamagedReadMessageBlocksAreBoundedByTheirEntry) {
  // Builds a 40-byte block: total and record count, one record (20 name bytes, byte count of its
  // bits, their offset), then four bytes of bits at 36. The name fills its field with no
  // terminator, so a reader must stop at 20 characters.
  auto blockWith = [](uint32_t total, uint32_t count, uint32_t bytes, uint32_t at,
                      uint8_t nameByte) {
    std::vector<uint8_t> b(8 + 28 + 4, 0);
    PutU32At(b, 0, total);
    PutU32At(b, 4, count);
    std::fill_n(&b[8], 20, nameByte);
    PutU32At(b, 28, bytes);
    PutU32At(b, 32, at);
    b[36] = 0x01;
    return b;
  };
  const struct {
    const char* what;
    std::vector<uint8_t> block;
    uint8_t result;
    size_t sets;
  } cases[] = {
      {"good block", blockWith(40, 1, 4, 36, 'A'), 1, 1},
      {"total beyond the entry", blockWith(4000, 1, 4, 36, 'A'), 0, 0},
      {"records beyond the total", blockWith(40, 2, 4, 36, 'A'), 0, 0},
      {"bits beyond the total", blockWith(40, 1, 8, 36, 'A'), 0, 0},
      {"total below its header", blockWith(4, 0, 0, 0, 'A'), 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CloseSaveFile();
    std::remove(Path().c_str());
    CSaveFileImage image;
    image.AppendEntry(63, c.block, 2);
    // A block that follows would be read by a reader that trusted the stored total.
    image.AppendEntry(0, std::vector<uint8_t>(8000, 0x41), 3);
    ASSERT_TRUE(image.WriteToFile(Path()));
    OpenSaveFile();
    EXPECT_EQ(m_saves->LoadReadFlags(*Engine().GetReadSets()), c.result != 0);
    // One engine serves all the cases, so the set loaded by the good block must be gone after the
    // next one: a refused block leaves the sets empty, not as they were.
    ASSERT_EQ(Engine().GetReadSets()->GetCount(), c.sets);
    if (c.sets) {
      EXPECT_EQ(Engine().GetReadSets()->GetSet(0)->name, std::string(20, 'A'));
    }
  }
}

}  // namespace
