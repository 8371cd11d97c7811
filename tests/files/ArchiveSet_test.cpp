// Archive sets: numbered parts stacked in order, the cache in front, and the calls readers use.
#include "files/ArchiveSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "files/CacheSource.h"
#include "tests/support/FilesTestDir.h"

namespace {

// Trims the text to the count Read gives back, so it yields "" when no file is current.
std::string ReadSet(CArchiveSetBase& set, uint32_t n = 4096) {
  std::string out(n, '\0');
  out.resize(set.Read(out.data(), n));
  return out;
}

// Returns void because ASSERT_TRUE leaves the function it stands in: a failed build ends this
// helper before it writes a file, but the calling test goes on.
void WritePack(const CTestDir& dir, const std::string& rel, const std::vector<PackFileSpec>& files,
               bool old = false) {
  std::vector<uint8_t> bytes;
  // Old packs keep the order given here, while new packs are sorted by name.
  ASSERT_TRUE(old ? BuildOldPack(files, PackOrder::given, &bytes)
                  : BuildZkPack(files, PackOrder::sorted, &bytes));
  dir.WriteBytes(rel, bytes);
}

class ArchiveSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir.MakeFolder("Data");
    // Some names lie in several parts on purpose: a.bmp is in the folder and in DATA1, d.txt in
    // DATA1 and in data2. The content tells which part a read came from.
    m_dir.Write("Data/A.BMP", "folder a");
    m_dir.Write("Data/b.txt", "folder b");
    WritePack(m_dir, "DATA1", {{"a.bmp", Bytes("pack a")}, {"D.TXT", Bytes("pack d")}});
    WritePack(m_dir, "data2", {{"C.TXT", Bytes("old c")}, {"D.TXT", Bytes("old d")}}, true);
    // The case differs from the folder on disk and the separator is a backslash, so each test that
    // opens this base also relies on both being resolved.
    m_base = m_dir.Root() + "\\DATA";
  }
  CTestDir m_dir;
  std::string m_base;
};

TEST_F(ArchiveSetTest, LaterPartsOverrideEarlierOnes) {
  CArchiveSet set;
  ASSERT_TRUE(set.Open(m_base.c_str(), 0, 0));
  // The folder is part 0, DATA1 is part 1 and data2 is part 2. A cache capacity of 0 adds no
  // fourth part.
  ASSERT_EQ(set.GetCount(), 3u);
  EXPECT_EQ(set.GetPartType(m_base.c_str(), 0), kPartFolder);
  EXPECT_EQ(set.GetPartType(m_base.c_str(), 1), kPartPack);
  EXPECT_EQ(set.GetPartType(m_base.c_str(), 2), kPartOldPack);
  EXPECT_EQ(set.GetPartType(m_base.c_str(), 3), kPartMissing);
  // The highest part that has a name wins: d.txt comes from part 2 although part 1 has it too, and
  // b.txt falls through to the folder. The bare "c" matches C.TXT by its base name.
  const std::pair<const char*, const char*> cases[] = {
      {"a.bmp", "pack a"}, {"B.TXT", "folder b"}, {"c", "old c"}, {"d.txt", "old d"}};
  for (const auto& [name, content] : cases) {
    ASSERT_TRUE(set.OpenFile(name)) << name;
    EXPECT_EQ(set.GetSize(), std::string(content).size());
    EXPECT_EQ(ReadSet(set), content) << name;
    set.CloseFile();
  }
  EXPECT_FALSE(set.OpenFile("e.txt"));
  // A failed open leaves no current file, hence size 0 and empty reads rather than those of the
  // file opened before.
  EXPECT_EQ(set.GetSize(), 0u);
  EXPECT_EQ(ReadSet(set), "");
  // Starts at a value no call would give, to show that a failed LoadWhole sets the size to 0
  // itself.
  uint32_t size = 99;
  EXPECT_EQ(set.LoadWhole("e.txt", size), nullptr);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(set.OpenFileHandle("e.txt"), nullptr);
  EXPECT_EQ(set.OpenFileObject("e.txt"), nullptr);
  // Taken from the Data folder, this path leads to a file that exists, so it is the step up
  // through ".." that is refused.
  EXPECT_FALSE(set.OpenFile("..\\Data\\b.txt"));
}

TEST_F(ArchiveSetTest, PartsStopAtTheFirstGap) {
  // There is no DATA3, so counting ends after data2 and DATA4 is never reached.
  WritePack(m_dir, "DATA4", {{"GAP.TXT", Bytes("gap")}});
  CArchiveSet set;
  ASSERT_TRUE(set.Open(m_base.c_str(), 0, 0));
  EXPECT_EQ(set.GetCount(), 3u);
  EXPECT_EQ(CountArchiveParts(m_base.c_str()), 3u);
  EXPECT_FALSE(set.OpenFile("gap.txt"));
}

TEST_F(ArchiveSetTest, BaseNamingNoEntryHasNoParts) {
  m_dir.MakeFolder("\x95\x5C");  // 表: its second byte is no separator
  // Each pair is a base and the number of parts expected. A base that ends in a separator names
  // nothing, even when the folder before it exists, as "/Data/" does.
  const std::pair<std::string, uint32_t> cases[] = {
      {"", 0},
      {m_dir.Root() + "/", 0},
      {m_dir.Root() + "\\", 0},
      {m_dir.Root() + "/Data/", 0},
      {m_dir.Root() + "/\x95\x5C", 1},
  };
  for (const auto& [base, count] : cases) {
    EXPECT_EQ(CountArchiveParts(base.c_str()), count) << base;
    CArchiveSet set;
    // A capacity of 3 is asked for each time, yet Open still fails without parts: a cache alone
    // does not make a set.
    EXPECT_EQ(set.Open(base.c_str(), 3, 0), count > 0) << base;
    EXPECT_FALSE(set.OpenFile("b.txt")) << base;
  }
}

TEST_F(ArchiveSetTest, MissingBaseOrBrokenPartLeavesTheSetEmpty) {
  CArchiveSet set;
  EXPECT_FALSE(set.Open((m_dir.Root() + "/VOICE").c_str(), 3, 0));
  EXPECT_EQ(set.GetCount(), 0u);
  EXPECT_FALSE(set.OpenFile("a.bmp"));
  // Seven bytes of the signature make an old pack, whose directory length is then too large.
  m_dir.Write("SE", "ZKPACK1X" + std::string(24, '\0'));
  // The first two bytes of an old pack are its directory length, low byte first. "ZK" reads as
  // 0x4B5A = 19290, far more than the 32 bytes of this file, so the type is recognised but opening
  // fails.
  EXPECT_EQ(set.GetPartType((m_dir.Root() + "/SE").c_str(), 0), kPartOldPack);
  EXPECT_FALSE(set.Open((m_dir.Root() + "/SE").c_str(), 0, 0));
  EXPECT_EQ(set.GetCount(), 0u);
  // With the whole signature the zeros behind it are a count of 0, which makes a valid pack
  // without entries.
  m_dir.Write("SE", "ZKPACK10" + std::string(24, '\0'));
  EXPECT_EQ(set.GetPartType((m_dir.Root() + "/SE").c_str(), 0), kPartPack);
  EXPECT_TRUE(set.Open((m_dir.Root() + "/SE").c_str(), 0, 0));
}

TEST_F(ArchiveSetTest, CacheKeepsTheMostRecentlyOpenedFiles) {
  // Each file holds its own name, so the content shows which one was read.
  for (const char* n : {"e1.txt", "e2.txt", "e3.txt", "e4.txt"}) m_dir.Write(std::string("Data/") + n, n);
  CArchiveSet set;
  ASSERT_TRUE(set.Open(m_base.c_str(), 3, 0));
  ASSERT_EQ(set.GetCount(), 4u);
  // The cache takes the index after the last numbered part. A set opened with capacity 0 gives
  // kPartMissing for the same index.
  EXPECT_EQ(set.GetPartType(m_base.c_str(), 3), kPartCache);
  auto* cache = dynamic_cast<CCacheSource*>(set.GetPart(3));
  ASSERT_NE(cache, nullptr);
  using Names = std::list<std::string>;
  // The steps build on each other and cannot be reordered: `after` lists the cached names, most
  // recently opened first, and a fourth name pushes out the last of three.
  struct Step {
    const char* open;
    const char* content;
    Names after;
  } steps[] = {
      {"e1.txt", "e1.txt", {"e1.txt"}},
      {"e2.txt", "e2.txt", {"e2.txt", "e1.txt"}},
      {"e3.txt", "e3.txt", {"e3.txt", "e2.txt", "e1.txt"}},
      {"e4.txt", "e4.txt", {"e4.txt", "e3.txt", "e2.txt"}},  // e1 was opened least recently
      {"E2.TXT", "e2.txt", {"e2.txt", "e4.txt", "e3.txt"}},  // a hit moves to the front
      {"e1.txt", "e1.txt", {"e1.txt", "e2.txt", "e4.txt"}},  // read from its part, e3 leaves
  };
  for (const Step& s : steps) {
    ASSERT_TRUE(set.OpenFile(s.open)) << s.open;
    // This holds on a miss as well: the set copies the file into the cache first and then reads
    // from that copy.
    EXPECT_EQ(set.GetCurrentPart(), cache) << s.open;
    EXPECT_EQ(ReadSet(set), s.content);
    EXPECT_EQ(cache->ListNames(), s.after) << s.open;
  }
}

TEST_F(ArchiveSetTest, CachedCopyHidesEveryPart) {
  CArchiveSet set;
  ASSERT_TRUE(set.Open(m_base.c_str(), 3, 0));
  ASSERT_TRUE(set.OpenFile("b.txt"));
  // The copy was taken by the first open. The second open finds it under another spelling and does
  // not go back to the disk, so the old text is read.
  m_dir.Write("Data/b.txt", "changed on disk");
  ASSERT_TRUE(set.OpenFile("B.txt"));
  EXPECT_EQ(ReadSet(set), "folder b");
}

TEST_F(ArchiveSetTest, LoadWholeOfACachedFileIsTheCachesOwnBlock) {
  CArchiveSet set;
  ASSERT_TRUE(set.Open(m_base.c_str(), 3, 0));
  uint32_t size = 0;
  uint8_t* data = set.LoadWhole("a.bmp", size);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), "pack a");
  // Opens the file on the cache part directly, because GetData belongs to the part's current file
  // and its address is what must equal the loaded pointer.
  ASSERT_TRUE(set.GetPart(3)->OpenFile("a.bmp"));
  EXPECT_EQ(set.GetPart(3)->GetData(), data);
  set.FreeLoaded();
  // Still the cache's: freeing it here would be caught by the address sanitizer.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), "pack a");
  // Another spelling of the name meets the same cached block, so no second copy is made.
  uint8_t* again = set.LoadWhole("A.BMP", size);
  EXPECT_EQ(again, data);
  set.FreeLoaded();
}

TEST_F(ArchiveSetTest, LoadWholeWithoutCacheAllocatesItsOwnBlock) {
  CArchiveSet set;
  ASSERT_TRUE(set.Open(m_base.c_str(), 0, 0));
  uint32_t size = 0;
  uint8_t* data = set.LoadWhole("d", size);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), "old d");
  // From here on `data` must not be used, since a set without a cache holds one loaded block at a
  // time.
  uint8_t* b = set.LoadWhole("b.txt", size);  // frees the first block
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(b), size), "folder b");
  set.FreeLoaded();
  // FreeLoaded also leaves the set without a current file.
  EXPECT_EQ(set.GetSize(), 0u);
}

TEST_F(ArchiveSetTest, FileObjectsAndHandles) {
  CArchiveSet set;
  ASSERT_TRUE(set.Open(m_base.c_str(), 3, 0));
  // The set keeps ownership of this object: the caller gets a plain pointer, does not delete it
  // and ends its use with CloseFile.
  CFile* file = set.OpenFileObject("d.txt");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->GetLength(), 5u);
  char buf[64] = {};
  EXPECT_EQ(file->Read(buf, sizeof buf), 5u);
  EXPECT_EQ(std::string(buf, 5), "old d");
  EXPECT_EQ(dynamic_cast<CCacheSource*>(set.GetPart(3))->GetCount(), 0u);  // not cached
  set.CloseFile();

  ASSERT_TRUE(set.OpenFile("b.txt"));  // now cached
  // The same call now gives a memory file, because the open before it put b.txt into the cache.
  file = set.OpenFileObject("B.TXT");
  ASSERT_NE(file, nullptr);
  ASSERT_NE(dynamic_cast<CMemFile*>(file), nullptr);
  // "folder b" has 8 bytes, so from position 7 a request for 64 bytes gives just the last one,
  // 'b'.
  EXPECT_EQ(file->Seek(7, CFile::begin), 7);
  EXPECT_EQ(file->Read(buf, sizeof buf), 1u);
  EXPECT_EQ(buf[0], 'b');
  set.CloseFile();
  EXPECT_EQ(file->Read(buf, sizeof buf), 0u);  // detached, not freed

  // The cache never gives a handle; the part does, and its size is the set's.
  std::unique_ptr<CFile> handle = set.OpenFileHandle("b.txt");
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(set.GetSize(), 8u);
  EXPECT_EQ(handle->Read(buf, sizeof buf), 8u);
  EXPECT_EQ(std::string(buf, 8), "folder b");
}

TEST_F(ArchiveSetTest, SeekMeansTheSameCachedOrNot) {
  std::vector<uint8_t> mask(1200);
  // The pattern tells positions apart: byte 14 is 98, byte 1024 is 0 and byte 1078 is 122.
  for (size_t i = 0; i < mask.size(); ++i) mask[i] = static_cast<uint8_t>(i * 7);
  m_dir.WriteBytes("Data/RULE.bin", mask);
  // Runs the same reads straight from the folder and then from the cache, which must agree.
  for (uint32_t cache : {0u, 3u}) {
    CArchiveSet set;
    ASSERT_TRUE(set.Open(m_base.c_str(), cache, 0));
    ASSERT_TRUE(set.OpenFile("rule.bin"));
    uint8_t info[40];
    set.Seek(14);
    ASSERT_EQ(set.Read(info, 40), 40u);
    EXPECT_EQ(info[0], mask[14]);
    // Seek counts from the current position. 14 skipped and 40 read make 54, and 1024 more make
    // 1078. An absolute seek would land on byte 1024 and read 0 instead of 122.
    set.Seek(1024);
    uint8_t pixel = 0;
    ASSERT_EQ(set.Read(&pixel, 1), 1u);
    EXPECT_EQ(pixel, mask[1078]) << "cache " << cache;
    // A seek past the end stops at the end, so the next read gives nothing.
    set.Seek(5000);
    EXPECT_EQ(set.Read(&pixel, 1), 0u);
  }
}

// A part whose first read after opening comes back short, as a file cut while it is read.
class CShortReadSource : public CFileSource {
 public:
  bool Open(const char*, uint8_t) override { return true; }
  void Close() override {}
  bool OpenFile(const char* name) override {
    m_open = std::string(name) == "x.bin";
    m_pos = 0;
    // Armed again by each open, so a caller that reopens the file meets the short read again.
    m_short = true;
    return m_open;
  }
  std::unique_ptr<CFile> OpenFileHandle(const char*) override { return nullptr; }
  void CloseFile() override { m_open = false; }
  uint32_t GetSize() override { return m_open ? 10 : 0; }
  // Moves forward from the current position and stops at 10, the size of the file.
  void Seek(uint32_t offset) override { m_pos = std::min(10u, m_pos + offset); }
  uint32_t Read(void* buffer, uint32_t count) override {
    if (!m_open) return 0;
    count = std::min(count, 10 - m_pos);
    // Caps the first read after an open at 3 bytes. Later reads give what is asked for, up to the
    // end.
    if (m_short) count = std::min(count, 3u);
    m_short = false;
    std::memcpy(buffer, "0123456789" + m_pos, count);
    m_pos += count;
    return count;
  }

 private:
  bool m_open = false, m_short = true;
  uint32_t m_pos = 0;
};

class CTestArchiveSet : public CArchiveSet {
 public:
  // The part that stood at this index is destroyed, so pointers to it fetched earlier are no
  // longer valid.
  void ReplacePart(uint32_t i, std::unique_ptr<CFileSource> part) { m_parts[i] = std::move(part); }
};

TEST_F(ArchiveSetTest, FailedCacheCopyLeavesTheReaderAtTheFirstByte) {
  CTestArchiveSet set;
  ASSERT_TRUE(set.Open(m_base.c_str(), 3, 0));
  // Part 2 is the highest numbered part, so it is asked for x.bin before the others. The cache
  // stays at index 3.
  set.ReplacePart(2, std::make_unique<CShortReadSource>());
  ASSERT_TRUE(set.OpenFile("x.bin"));
  EXPECT_NE(set.GetCurrentPart(), set.GetPart(3));  // a short copy is not cached
  EXPECT_EQ(dynamic_cast<CCacheSource*>(set.GetPart(3))->GetCount(), 0u);
  // Copying into the cache used up the first three bytes. The part must be back at byte 0
  // afterwards: one byte on, two bytes read "12", where a reader left at byte 3 would give "45".
  set.Seek(1);
  EXPECT_EQ(ReadSet(set, 2), "12");
  uint32_t size = 0;
  EXPECT_EQ(set.LoadWhole("x.bin", size), nullptr);  // a short read is no whole file
  EXPECT_EQ(size, 0u);
}

}  // namespace

namespace {

// The game folder is the current folder and the settings name parts as ".\" + base name.
TEST_F(ArchiveSetTest, BaseRelativeToTheCurrentFolderWithWindowsSeparators) {
  char old[4096];
  ASSERT_NE(getcwd(old, sizeof old), nullptr);
  // The current folder belongs to the whole process, so results are kept in locals and checked
  // only after the old folder is restored.
  ASSERT_EQ(chdir(m_dir.Root().c_str()), 0);
  CArchiveSet set;
  const bool opened = set.Open(".\\data", 0, 0);
  const bool found = opened && set.OpenFile("B.TXT");
  const std::string content = found ? ReadSet(set) : "";
  set.Close();
  ASSERT_EQ(chdir(old), 0);
  EXPECT_TRUE(opened);
  EXPECT_EQ(content, "folder b");
}

}  // namespace
