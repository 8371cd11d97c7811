// Packs and save files laid out byte by byte here, as another program would write them, rather
// than by our own writers: the readers must take them, and our writers must write the same
// bytes, so that a writer and a reader that agreed on a wrong layout could not hide it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "files/OldPackSource.h"
#include "files/PackSource.h"
#include "files/SaveFile.h"
#include "tests/support/FilesTestDir.h"
#include "tools/lib/SaveFileImage.h"

namespace {

using Raw = std::vector<uint8_t>;

void Put(Raw& out, const std::string& bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); }
void Put32(Raw& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// A 12-byte name field, NUL-padded.
void PutName(Raw& out, const std::string& name) {
  Put(out, name);
  out.insert(out.end(), 12 - name.size(), 0);
}

std::string ReadCurrent(CFileSource& s) {
  std::string out(s.GetSize() + 8, '\0');
  out.resize(s.Read(out.data(), static_cast<uint32_t>(out.size())));
  return out;
}

template <typename Source>
void ExpectFiles(const Raw& bytes, uint32_t count,
                 const std::vector<std::pair<std::string, std::string>>& want) {
  CTestDir dir;
  dir.WriteBytes("PACK", bytes);
  Source pack;
  ASSERT_TRUE(pack.Open(dir.Path("PACK").c_str(), 0));
  EXPECT_EQ(pack.GetCount(), count);
  for (const auto& [name, content] : want) {
    ASSERT_TRUE(pack.OpenFile(name.c_str())) << name;
    EXPECT_EQ(ReadCurrent(pack), content) << name;
  }
}

TEST(HandLaidPack, ZkPackWithFilledReservedBytesAndDataOutOfOrder) {
  Raw b;
  Put(b, "ZKPACK10");
  Put32(b, 3);
  b.insert(b.end(), 20, 0xEE);  // reserved: another writer may leave anything here
  Put(b, "ABCDEFGH.PXQ");       // twelve characters: no terminator
  Put32(b, 107), Put32(b, 6);
  PutName(b, "BG01.PXQ");
  Put32(b, 99), Put32(b, 8);
  PutName(b, "SE01.WAV");
  Put32(b, 92), Put32(b, 4);
  ASSERT_EQ(b.size(), 92u);
  Put(b, "wav!");
  Put(b, "---");  // a gap no entry covers
  Put(b, "pxq-data");
  Put(b, "twelve");
  ExpectFiles<CPackSource>(b, 3, {{"abcdefgh.pxq", "twelve"}, {"ABCDEFGH", "twelve"},
                               {"bg01.pxq", "pxq-data"}, {"bg01", "pxq-data"},
                               {"SE01.WAV", "wav!"}, {"se01", "wav!"}});
}

TEST(HandLaidPack, OldPackWithARemainderAndNamesInAnyOrder) {
  Raw b = {36, 0};  // two 16-byte records and four bytes that are no record
  PutName(b, "ZZ.TXT");
  Put32(b, 38);
  PutName(b, "AA.TXT");
  Put32(b, 40);
  b.insert(b.end(), 4, 0xEE);
  ASSERT_EQ(b.size(), 38u);
  Put(b, "zz");
  Put(b, "aaa");  // the last file runs to the end of the pack
  ExpectFiles<COldPackSource>(b, 2,
                              {{"zz.txt", "zz"}, {"ZZ", "zz"}, {"aa.txt", "aaa"}, {"aa", "aaa"}});
}

TEST(HandLaidPack, OurWritersLayPacksOutTheSameWay) {
  const std::vector<PackFileSpec> files = {{"B.TXT", Bytes("bb")}, {"a.txt", Bytes("a")}};
  Raw zk;
  Put(zk, "ZKPACK10");
  Put32(zk, 2);
  zk.insert(zk.end(), 20, 0);
  PutName(zk, "a.txt");  // sorted with letters folded
  Put32(zk, 72), Put32(zk, 1);
  PutName(zk, "B.TXT");
  Put32(zk, 73), Put32(zk, 2);
  Put(zk, "abb");
  Raw built;
  ASSERT_TRUE(BuildZkPack(files, PackOrder::sorted, &built));
  EXPECT_EQ(built, zk);

  Raw old = {32, 0};
  PutName(old, "B.TXT");
  Put32(old, 34);
  PutName(old, "a.txt");
  Put32(old, 36);
  Put(old, "bba");
  ASSERT_TRUE(BuildOldPack(files, PackOrder::given, &built));
  EXPECT_EQ(built, old);
}

// A save file as the game leaves it: header options at their offsets, reserved bytes 0xFF, two
// directory records, one block.
Raw HandLaidSaveFile() {
  Raw b(7440, 0);
  b[0] = 0x10, b[1] = 0x1D;  // data from 7440
  b[4] = 64;
  std::fill(b.begin() + 8, b.begin() + 2888, 0xFF);
  const uint8_t options[6] = {21, 50, 1, 0, 7, 1};
  std::copy(options, options + 6, b.begin() + 2888);
  std::fill(b.begin() + 3088, b.begin() + 3343, 3);
  b[3088 + 4] = 1;  // one character's voice off
  auto record = [&b](uint32_t entry, uint32_t offset, uint32_t size, uint32_t kind) {
    Raw r;
    Put32(r, offset), Put32(r, size), Put32(r, kind);
    std::copy(r.begin(), r.end(), b.begin() + 3344 + 64 * entry);
  };
  record(5, 7440, 4, 8);
  record(63, 7444, 0, 2);
  Put(b, "slot");
  return b;
}

TEST(HandLaidSaveFile, FieldsAreReadFromTheirOffsets) {
  CTestDir dir;
  dir.WriteBytes("MOLDAN.SAV", HandLaidSaveFile());
  CSaveFile save;
  ASSERT_TRUE(save.Open(dir.Path("MOLDAN.SAV").c_str()));
  const SaveFileHeader& h = save.m_header;
  EXPECT_EQ(h.autoAdvanceWait, 21);
  EXPECT_EQ(h.effectSpeed, 50);
  EXPECT_EQ(h.optionVar43, 1);
  EXPECT_EQ(h.skipMode, 0);
  EXPECT_EQ(h.optionVar19, 7);
  EXPECT_EQ(h.quickWithoutConfirm, 1);
  EXPECT_EQ(h.voiceFlags[3], 3);
  EXPECT_EQ(h.voiceFlags[4], 1);
  EXPECT_EQ(h.voiceFlags[254], 3);
  EXPECT_EQ(save.m_directory[5].offset, 7440u);
  EXPECT_EQ(save.m_directory[5].size, 4u);
  EXPECT_EQ(save.m_directory[5].kind, 8u);
  EXPECT_EQ(save.m_directory[63].offset, 7444u);
  EXPECT_EQ(save.m_directory[63].kind, 2u);
  EXPECT_EQ(save.m_directory[6].offset, 0u);
  ASSERT_TRUE(save.Close());
  std::vector<uint8_t> after;
  ASSERT_TRUE(ReadBytesFromFile(dir.Path("MOLDAN.SAV"), &after));
  EXPECT_EQ(after, HandLaidSaveFile());  // a flush writes back what it read
}

TEST(HandLaidSaveFile, OurImageWriterLaysItOutTheSameWay) {
  CSaveFileImage image;
  std::memset(image.m_header.reserved, 0xFF, sizeof image.m_header.reserved);
  image.m_header.autoAdvanceWait = 21;
  image.m_header.effectSpeed = 50;
  image.m_header.optionVar43 = 1;
  image.m_header.skipMode = 0;
  image.m_header.optionVar19 = 7;
  image.m_header.quickWithoutConfirm = 1;
  image.m_header.voiceFlags[4] = 1;
  image.AppendEntry(5, Bytes("slot"), 8);
  image.m_directory[63] = {7444, 0, 2, {}};
  EXPECT_EQ(image.Encode(), HandLaidSaveFile());
}

}  // namespace
