// Variables, flags, read marks and read-message sets, with their file blocks.
#include <gtest/gtest.h>

#include "script/FlagBits.h"
#include "script/GrowableBitArray.h"
#include "script/ReadFlagSets.h"
#include "script/ScriptBlockFile.h"
#include "script/ScriptVars.h"

namespace {

// The script's stored state is tested without an engine: numbered variables, flag bits, a bit
// array that grows, and read marks kept per scenario name. Blocks go through an in-memory file, so
// the tests can check exact bytes and damage them. Range calls start at the file's current
// position, which is why the tests seek to 0 before each one, while the read sets take an explicit
// offset. Ranges include both their first and last index.
TEST(ScriptVars, OutOfRangeIndicesAreIgnored) {
  CScriptVars v;
  v.Set(-1, 5);
  v.Set(2048, 5);
  EXPECT_EQ(v.Get(-1), 0);
  EXPECT_EQ(v.Get(2048), 0);
  v.Increment(2048);
  v.Fill(-3, 5, 9);  // 0 and 1 only
  EXPECT_EQ(v.Get(0), 9);
  EXPECT_EQ(v.Get(1), 9);
  EXPECT_EQ(v.Get(2), 0);
  v.Fill(2046, 100, 4);
  EXPECT_EQ(v.Get(2047), 4);
  EXPECT_TRUE(v.Resize(10));
  EXPECT_EQ(v.Get(1), 9);
  EXPECT_EQ(v.Get(10), 0);
  EXPECT_FALSE(v.Resize(-1));
  EXPECT_EQ(v.GetCount(), 10);
}

TEST(ScriptVars, MoveKeepsOverlappingRangesIntact) {
  for (auto [src, dst] : std::vector<std::pair<int, int>>{{0, 2}, {2, 0}}) {
    CScriptVars v;
    for (int i = 0; i < 6; ++i) v.Set(i, i + 1);
    // With source 0 and target 2, copying upwards would overwrite variables 2 and 3 before they
    // were read, and variable 4 would get 1 and not 3. The reverse pair needs the opposite copy
    // direction.
    v.Move(src, dst, 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(v.Get(dst + i), src + i + 1);
  }
  CScriptVars v;
  v.Set(2047, 7);
  // Unlike Fill, which clips to the valid part, Move does nothing at all if an end is invalid.
  v.Move(2047, 0, 2);  // source end invalid: nothing
  EXPECT_EQ(v.Get(0), 0);
}

TEST(ScriptVars, RangeBlocksAndWholeArray) {
  CScriptVars v;
  for (int i = 0; i < 20; ++i) v.Set(i, i * 100 - 1000);
  CMemoryBlockFile file;
  // A stored block is a count followed by that many 4-byte values, here 4 + 10 * 4 = 44 bytes.
  WriteU32(file, 10);
  for (int i = 0; i < 10; ++i) WriteU32(file, 0);
  file.Seek(0);
  ASSERT_TRUE(v.WriteRange(file, 3, 6, 2));  // stored 2..5 := vars 3..6
  CScriptVars r;
  file.Seek(0);
  ASSERT_TRUE(r.ReadRange(file, 10, 13, 2));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(r.Get(10 + i), v.Get(3 + i));
  // Stored index 2 lies after the count and two values, at byte 4 + 4 * 2 = 12.
  EXPECT_EQ(ReadLe32(file.m_bytes.data() + 4 + 4 * 2), uint32_t(v.Get(3)));
  // A negative stored index is refused; a range past the stored count is clipped to it.
  file.Seek(0);
  EXPECT_FALSE(v.WriteRange(file, 0, 3, -1));
  file.Seek(0);
  // Only stored values 8 and 9 exist, so two of the twenty variables are written and the file
  // keeps its 44 bytes.
  ASSERT_TRUE(v.WriteRange(file, 0, 19, 8));
  EXPECT_EQ(file.m_bytes.size(), 44u);
  // A damaged count lets a stored index reach past 4 GB: refused, nothing written.
  CMemoryBlockFile damaged;
  WriteU32(damaged, 0x7FFFFFFF);
  WriteU32(damaged, 0);
  damaged.Seek(0);
  // Index 0x40000000 times 4 is 2^32, which wraps to 0 in 32 bits and would hit the first stored
  // value. Variable 19 holds 900, so such a write would show against the zero there.
  EXPECT_FALSE(v.WriteRange(damaged, 19, 19, 0x40000000));
  EXPECT_EQ(ReadLe32(damaged.m_bytes.data() + 4), 0u);
  EXPECT_EQ(damaged.m_bytes.size(), 8u);

  CMemoryBlockFile all;
  ASSERT_TRUE(v.WriteAll(all));
  // The whole array is stored without a count, so the reader must already have the right size.
  EXPECT_EQ(all.m_bytes.size(), 2048u * 4);
  CScriptVars back;
  all.Seek(0);
  ASSERT_TRUE(back.ReadAll(all));
  EXPECT_EQ(back.Get(19), v.Get(19));
  EXPECT_EQ(back.Get(0), -1000);
}

TEST(FlagBits, SetRangeAndBits) {
  CFlagBits f;
  // A range whose last index is below its first is empty: it succeeds and changes nothing.
  EXPECT_TRUE(f.SetRange(10, 5, 1));
  for (int i = 0; i < 16; ++i) EXPECT_FALSE(f.GetBit(i));
  // The result is false because the range runs past the end, yet the valid bits 2040 to 2047 are
  // still set.
  EXPECT_FALSE(f.SetRange(2040, 2050, 1));
  for (int i = 2040; i < 2048; ++i) EXPECT_TRUE(f.GetBit(i));
  EXPECT_FALSE(f.SetBit(-1, 1));
  EXPECT_TRUE(f.SetBit(3, 7));  // an unknown op leaves the bit
  EXPECT_FALSE(f.GetBit(3));
  EXPECT_EQ(f.GetByteCount(), 256);
  ASSERT_TRUE(f.Resize(9));
  EXPECT_EQ(f.GetByteCount(), 2);
  EXPECT_FALSE(f.GetBit(9));
}

TEST(FlagBits, CopyRangeBothDirections) {
  for (auto [src, dst] : std::vector<std::pair<int, int>>{{0, 3}, {3, 0}}) {
    CFlagBits f;
    f.SetBit(src + 0, 1);
    f.SetBit(src + 2, 1);
    f.SetBit(src + 4, 1);
    // The ranges overlap, so the copy changes part of its own source. The expected bits have to
    // come from a snapshot taken before it.
    CFlagBits expected = f;
    f.CopyRange(src, dst, 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(f.GetBit(dst + i), expected.GetBit(src + i)) << src << "->" << dst;
  }
}

TEST(FlagBits, RangeBlockRoundTrips) {
  CFlagBits f;
  for (int i : {100, 102, 107, 108, 111}) f.SetBit(i, 1);
  CMemoryBlockFile file;
  // The block holds a bit count and then the bits packed from the lowest up, with the range's
  // first flag as bit 0. Flags 100, 102 and 107 become bits 0, 2 and 7, giving 0x85; flags 108 and
  // 111 become bits 0 and 3 of the next byte, giving 0x09.
  ASSERT_TRUE(f.WriteRange(file, 100, 111));
  ASSERT_EQ(file.m_bytes.size(), 4u + 2u);
  EXPECT_EQ(ReadLe32(file.m_bytes.data()), 12u);
  EXPECT_EQ(file.m_bytes[4], 0x85);
  EXPECT_EQ(file.m_bytes[5], 0x09);

  CFlagBits g;
  file.Seek(0);
  ASSERT_TRUE(g.ReadRange(file, 200, 211));
  for (int i = 0; i < 12; ++i) EXPECT_EQ(g.GetBit(200 + i), f.GetBit(100 + i));

  // Five stored bits read into a range of ten set five and clear the rest.
  CFlagBits five;
  five.SetRange(0, 4, 1);
  CMemoryBlockFile small;
  five.WriteRange(small, 0, 4);
  CFlagBits h;
  h.SetRange(50, 59, 1);
  small.Seek(0);
  ASSERT_TRUE(h.ReadRange(small, 50, 59));
  for (int i = 50; i < 60; ++i) EXPECT_EQ(h.GetBit(i), i < 55) << i;

  // Ranges at a bit offset inside a stored block: update in place, read back.
  CFlagBits src;
  src.SetBit(1, 1);
  src.SetBit(2, 1);
  CMemoryBlockFile stored;
  CFlagBits ones;
  // The stored block is all ones, so any neighbouring bit cleared by mistake becomes visible.
  ones.SetRange(0, 31, 1);
  ones.WriteRange(stored, 0, 31);
  stored.Seek(0);
  ASSERT_TRUE(src.UpdateRangeInFile(stored, 0, 3, 6));  // stored bits 6..9 := 0,1,1,0
  EXPECT_EQ(stored.m_bytes[4], 0xBF);  // bit 6 cleared, bit 7 kept
  EXPECT_EQ(stored.m_bytes[5], 0xFD);  // bit 8 kept, bit 9 cleared
  EXPECT_EQ(stored.m_bytes[6], 0xFF);
  CFlagBits back;
  stored.Seek(0);
  ASSERT_TRUE(back.ReadRangeAt(stored, 10, 13, 6));
  EXPECT_EQ(std::vector<bool>({back.GetBit(10), back.GetBit(11), back.GetBit(12), back.GetBit(13)}),
            std::vector<bool>({false, true, true, false}));
  stored.Seek(0);
  // An offset of -8 is a whole number of bytes, but it points into the count, so it is refused.
  EXPECT_FALSE(back.ReadRangeAt(stored, 0, 3, -8));
}

TEST(GrowableBitArray, GrowsOnSet) {
  CGrowableBitArray bits;
  EXPECT_EQ(bits.GetBitCount(), 2048u);
  EXPECT_FALSE(bits.Test(5000));
  bits.Set(5000, true);
  EXPECT_TRUE(bits.Test(5000));
  EXPECT_GE(bits.GetBitCount(), 5001u);
  bits.Set(5000, false);
  EXPECT_FALSE(bits.Test(5000));
  // The limit itself is the first index refused: the call is ignored and the array doesn't grow to
  // hold it.
  bits.Set(CGrowableBitArray::kMaxBits, true);
  EXPECT_FALSE(bits.Test(CGrowableBitArray::kMaxBits));
}

TEST(ReadFlagSets, SelectCreatesAndGrows) {
  CReadFlagSets sets;
  // A file without messages needs no read marks: selecting it succeeds but leaves no current set.
  EXPECT_TRUE(sets.Select("A.qsx", 0));
  EXPECT_EQ(sets.GetCurrent(), nullptr);
  ASSERT_TRUE(sets.Select("B.qsx", 64));
  // The size is count / 32 + 1 words, so 64 bits take 3 words, not 2.
  EXPECT_EQ(sets.GetCurrent()->byteCount, 12u);
  ASSERT_TRUE(sets.Select("b.QSX", 100));
  EXPECT_EQ(sets.GetCount(), 1u);
  EXPECT_EQ(sets.GetCurrent()->byteCount, 16u);
  ASSERT_TRUE(sets.Select("B.qsx", 32));
  // A set never shrinks: asking for 32 bits keeps the 16 bytes made for 100, along with their
  // marks.
  EXPECT_EQ(sets.GetCurrent()->byteCount, 16u);
  sets.SetCurrentBit(33);
  EXPECT_TRUE(sets.TestCurrentBit(33));
  EXPECT_EQ(sets.GetCurrent()->bits[4], 2);  // word 1, bit 1
  sets.SetCurrentBit(100000);                // beyond the set: not recorded
  EXPECT_FALSE(sets.TestCurrentBit(100000));
  ASSERT_TRUE(sets.Select("A_VERY_LONG_SCENARIO.qsx", 8));
  // Names are cut to 20 bytes, which drops the extension here. The lookup must cut the name as
  // well, or the second call would add another set.
  ASSERT_TRUE(sets.Select("A_VERY_LONG_SCENARIO.qsx", 8));
  EXPECT_EQ(sets.GetCount(), 2u);
  EXPECT_EQ(sets.GetCurrent()->name, "A_VERY_LONG_SCENARIO");
  ASSERT_TRUE(sets.Select("HUGE.qsx", 0xFFFFFFFFu));
  // An oversized count is capped at the limit, and the call still succeeds.
  EXPECT_EQ(sets.GetCurrent()->byteCount, CReadFlagSets::BytesForBits(CReadFlagSets::kMaxBits));
}

TEST(ReadFlagSets, NamesFoldAsciiLettersButNotShiftJisTrailBytes) {
  struct Case {
    std::string a, b;
    bool same;
  } cases[] = {
      {"start.qsx", "START.QSX", true},
      {"\x83\x41.qsx", "\x83\x61.qsx", false},     // two katakana: trail bytes 'A' and 'a'
      {"\x83\x41x.qsx", "\x83\x41X.qsx", true},    // a letter after a whole character folds
      {"\x83\x41\x83\x61", "\x83\x41\x83\x41", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a + " / " + c.b);
    EXPECT_EQ(CReadFlagSets::CompareNames(c.a, c.b) == 0, c.same);
    EXPECT_EQ(CReadFlagSets::CompareNames(c.b, c.a) == 0, c.same);
    CReadFlagSets sets;
    ASSERT_TRUE(sets.Select(c.a, 32));
    sets.SetCurrentBit(3);
    ASSERT_TRUE(sets.Select(c.b, 32));
    EXPECT_EQ(sets.GetCount(), c.same ? 1u : 2u);
    // Names that match share one set, so the mark made under the first is seen under the second.
    // Names that differ give a new set with clear bits.
    EXPECT_EQ(sets.TestCurrentBit(3), c.same);
  }
}

TEST(ReadFlagSets, BlockRoundTripKeepsOrderAndBits) {
  CReadFlagSets sets;
  for (const char* name : {"START.qsx", "a01.qsx", "Z9.qsx", "M.qsx"}) sets.Select(name, 40);
  sets.Select("a01.qsx", 40);
  sets.SetCurrentBit(39);
  // Sets are kept sorted by name whatever the order of selection: a01, M, START, Z9.
  EXPECT_EQ(sets.GetSet(0)->name, "a01.qsx");
  EXPECT_EQ(sets.GetSet(3)->name, "Z9.qsx");

  CMemoryBlockFile file;
  // The filler puts the block at offset 10, which shows whether stored offsets count from the
  // block or from the file.
  file.m_bytes.assign(10, 0xEE);
  ASSERT_TRUE(sets.WriteToFile(file, 10));
  EXPECT_EQ(file.m_bytes.size(), 10u + sets.GetSaveSize());
  EXPECT_EQ(sets.GetSaveSize(), 8u + 28u * 4 + 8u * 4);
  // The first bit array follows the 8-byte header and four 28-byte records, at 8 + 112 = 120 from
  // the start of the block.
  EXPECT_EQ(ReadLe32(&file.m_bytes[10 + 8 + 24]), 8u + 28u * 4);

  CReadFlagSets back;
  ASSERT_TRUE(back.ReadFromFile(file, 10));
  EXPECT_EQ(back.GetCount(), 4u);
  EXPECT_EQ(back.GetCurrent(), nullptr);
  // Asking for 1 bit must find the stored set despite the different letter case and must not cut
  // it down, or bit 39 would be lost.
  ASSERT_TRUE(back.Select("A01.QSX", 1));
  EXPECT_TRUE(back.TestCurrentBit(39));
  EXPECT_EQ(back.GetCount(), 4u);
}

TEST(ReadFlagSets, NamesSortSymbolsBeforeDigitsBeforeLetters) {
  // The order of the system's case-insensitive compare: punctuation first, then digits, then
  // letters of either case.
  CReadFlagSets sets;
  // Plain byte order would put "S1" before "S_1", since '1' is 0x31 and '_' is 0x5F. The names are
  // added out of order, so the set list has to sort them.
  for (const char* name : {"SB.qsx", "S1.qsx", "sa.qsx", "S_1.qsx", "S.qsx", "S9_.qsx"})
    ASSERT_TRUE(sets.Select(name, 32));
  std::vector<std::string> order;
  for (size_t i = 0; i < sets.GetCount(); ++i) order.push_back(sets.GetSet(i)->name);
  EXPECT_EQ(order, (std::vector<std::string>{"S.qsx", "S_1.qsx", "S1.qsx", "S9_.qsx", "sa.qsx", "SB.qsx"}));
}

TEST(ReadFlagSets, ReadsABlockInAnotherWritersLayout) {
  // Records in the writer's own name order, bit arrays stored in the reverse order of the
  // records, a 20-byte name without a NUL: every set is found again with its bits.
  const std::string names[3] = {"ABCDEFGHIJKLMNOPQRST", "s_1.qsx", "SA.QSX"};
  const uint32_t bytes[3] = {8, 4, 12};
  uint32_t data = 8 + 28 * 3;
  std::vector<uint8_t> block(data + 8 + 4 + 12, 0);
  WriteLe32(&block[0], uint32_t(block.size()));
  WriteLe32(&block[4], 3);
  // The records end at 92, so the arrays start at 108, 104 and 92, and the first record's array
  // ends exactly at the block's end, 116.
  uint32_t at[3] = {data + 12 + 4, data + 12, data};
  for (int i = 0; i < 3; ++i) {
    uint8_t* rec = &block[8 + 28 * size_t(i)];
    std::copy(names[i].begin(), names[i].end(), rec);
    WriteLe32(rec + 20, bytes[i]);
    WriteLe32(rec + 24, at[i]);
    block[at[i]] = uint8_t(1u << i);           // bit i of each set
    block[at[i] + bytes[i] - 1] = 0x80;        // and its last bit
  }
  CMemoryBlockFile file;
  file.m_bytes = block;
  CReadFlagSets sets;
  ASSERT_TRUE(sets.ReadFromFile(file, 0));
  ASSERT_EQ(sets.GetCount(), 3u);
  const char* lookups[3] = {"ABCDEFGHIJKLMNOPQRSTUV.qsx", "S_1.QSX", "sa.qsx"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(lookups[i]);
    ASSERT_TRUE(sets.Select(lookups[i], 1));
    EXPECT_EQ(sets.GetCount(), 3u);
    for (uint32_t n = 0; n < 8; ++n) EXPECT_EQ(sets.TestCurrentBit(n), n == uint32_t(i));
    // The last bit follows from the stored byte count: 63, 31 and 95. Selecting with a count of 1
    // must leave that size as it is.
    EXPECT_TRUE(sets.TestCurrentBit(bytes[i] * 8 - 1));
    EXPECT_EQ(sets.GetCurrent()->bitCount, bytes[i] * 8);
  }
}

TEST(ReadFlagSets, DamagedBlocksReadSafely) {
  CReadFlagSets sets;
  sets.Select("A.qsx", 32);
  sets.Select("B.qsx", 32);
  CMemoryBlockFile good;
  sets.WriteToFile(good, 0);

  CMemoryBlockFile zero;
  zero.m_bytes.assign(8, 0);
  CReadFlagSets r;
  EXPECT_FALSE(r.ReadFromFile(zero, 0));

  CMemoryBlockFile shortFile = good;
  // The size in the header is now one byte more than the file holds. The block is refused before
  // any set is taken over, so the count stays 0.
  shortFile.m_bytes.resize(shortFile.m_bytes.size() - 1);
  EXPECT_FALSE(r.ReadFromFile(shortFile, 0));
  EXPECT_EQ(r.GetCount(), 0u);

  CMemoryBlockFile hugeSize = good;
  WriteLe32(&hugeSize.m_bytes[0], 0xFFFFFFF0u);  // refused before anything that size is allocated
  EXPECT_FALSE(r.ReadFromFile(hugeSize, 0));

  CMemoryBlockFile manySets = good;
  // A thousand records would need 28000 bytes, far more than this small block has.
  WriteLe32(&manySets.m_bytes[4], 1000);
  EXPECT_FALSE(r.ReadFromFile(manySets, 0));

  CMemoryBlockFile badOffset = good;
  // This is the offset field of the second record: 8 for the header, 28 for the first record, 24
  // within the second. The first record is still valid and is read before the failure.
  WriteLe32(&badOffset.m_bytes[8 + 28 + 24], 0xFFFFFFF0u);
  EXPECT_FALSE(r.ReadFromFile(badOffset, 0));
  EXPECT_EQ(r.GetCount(), 1u);  // the first set stays
}

}  // namespace
