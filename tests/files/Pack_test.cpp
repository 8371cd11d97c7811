// Both pack formats from the writer, and damaged packs: every size and offset is checked.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <functional>

#include "files/OldPackSource.h"
#include "files/PackSource.h"
#include "tests/support/FilesTestDir.h"

namespace {

// Asks for 16 bytes more than the size, so a source that ran on into the next file's data would
// show up as a longer text.
std::string ReadCurrent(CFileSource& s) {
  std::string out(s.GetSize() + 16, '\0');
  out.resize(s.Read(out.data(), static_cast<uint32_t>(out.size())));
  return out;
}

// Rewrites the same file on each call, so a loop over cases should be done with one source before
// it opens the next.
template <typename Source>
bool OpenPack(const CTestDir& dir, const std::vector<uint8_t>& bytes, Source& source) {
  dir.WriteBytes("P.PAK", bytes);
  return source.Open(dir.Path("P.PAK").c_str(), 0);
}

TEST(Pack, BaseNameFoundWhenNamesHoldBytesBelowDot) {
  // Full-name order puts "A-1.PXQ" before "A.PXQ" ('-' < '.'), base-name order the other way:
  // a binary search over the base names alone misses "A".
  std::vector<PackFileSpec> files = {{"A.PXQ", Bytes("plain")}, {"A-1.PXQ", Bytes("dash")},
                                     {"A+B.PXQ", Bytes("plus")}, {"B.PXQ", Bytes("b")}};
  std::vector<uint8_t> bytes;
  // The rows come out as A+B, A-1, A, B, since '+' is below '-' and '-' below '.'. By base name
  // alone A would come first.
  ASSERT_TRUE(BuildZkPack(files, PackOrder::sorted, &bytes));
  CTestDir dir;
  CPackSource pack;
  ASSERT_TRUE(OpenPack(dir, bytes, pack));
  struct Case {
    const char* name;
    const char* content;
  } cases[] = {{"a", "plain"}, {"A-1", "dash"}, {"a+b", "plus"}, {"b", "b"},
               {"A.PXQ", "plain"}, {"a-1.pxq", "dash"}};
  for (const Case& c : cases) {
    ASSERT_TRUE(pack.OpenFile(c.name)) << c.name;
    EXPECT_EQ(ReadCurrent(pack), c.content) << c.name;
  }
  // Shares its beginning with stored names but equals none, so however the search proceeds it must
  // end in a miss.
  EXPECT_FALSE(pack.OpenFile("A-2"));
}

TEST(Pack, UnsortedPackStillFindsEveryName) {
  std::vector<PackFileSpec> files = {{"ZZ.DAT", Bytes("z")}, {"MM.DAT", Bytes("m")},
                                     {"AA.DAT", Bytes("a")}, {"QQ.DAT", Bytes("q")}};
  std::vector<uint8_t> bytes;
  // Keeps ZZ, MM, AA, QQ in this order. A binary search for ZZ starts at MM or AA, goes right and
  // misses row 0, so finding it takes more than that search.
  ASSERT_TRUE(BuildZkPack(files, PackOrder::given, &bytes));
  CTestDir dir;
  CPackSource pack;
  ASSERT_TRUE(OpenPack(dir, bytes, pack));
  for (const PackFileSpec& f : files) {
    ASSERT_TRUE(pack.OpenFile(f.name.c_str())) << f.name;
    EXPECT_EQ(ReadCurrent(pack), std::string(f.data.begin(), f.data.end()));
  }
}

TEST(Pack, SameBaseNameGivesTheEntryTheSearchMeets) {
  std::vector<PackFileSpec> files = {{"BG01.PNG", Bytes("png")}, {"BG01.PXQ", Bytes("pxq")}};
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(BuildZkPack(files, PackOrder::sorted, &bytes));
  CTestDir dir;
  CPackSource pack;
  ASSERT_TRUE(OpenPack(dir, bytes, pack));
  ASSERT_TRUE(pack.OpenFile("bg01"));
  EXPECT_EQ(ReadCurrent(pack), "png");  // row 0 is the first the binary search of two meets
  ASSERT_TRUE(pack.OpenFile("bg01.pxq"));
  EXPECT_EQ(ReadCurrent(pack), "pxq");
  // The offset counts from the start of the pack: 32 bytes of header, two records of 20 bytes and
  // the 3 bytes of "png" before it.
  EXPECT_EQ(pack.GetOffset(), 32u + 40u + 3u);
}

TEST(Pack, DamagedZkPacks) {
  std::vector<PackFileSpec> files = {{"ONE.BIN", Bytes("11111")}, {"TWO.BIN", Bytes("22")}};
  std::vector<uint8_t> good;
  ASSERT_TRUE(BuildZkPack(files, PackOrder::sorted, &good));
  // 32 bytes of header, 40 of directory and 7 of data make 79. ONE.BIN starts at 72 and TWO.BIN at
  // 77.
  const uint32_t end = static_cast<uint32_t>(good.size());
  // A directory that does not fit refuses the pack: three records would need 92 of its 79 bytes. A
  // bad record only shortens its own file: a huge size at 72 is cut at 79 and gives "1111122", and
  // a pack cut to 75 bytes leaves "111". An offset past the end gives an empty file, also where
  // offset plus size would wrap in 32 bits.
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
    bool opens;
    std::string one;  // content of ONE.BIN, "-" when absent
  } cases[] = {
      {"intact", [](auto&) {}, true, "11111"},
      {"count beyond the file", [](auto& b) { SetZkPackCount(b, 3); }, false, "-"},
      {"huge count", [](auto& b) { SetZkPackCount(b, 0xFFFFFFFF); }, false, "-"},
      {"no entries", [](auto& b) { SetZkPackCount(b, 0); }, true, "-"},
      {"header cut", [](auto& b) { b.resize(20); }, false, "-"},
      {"directory cut", [](auto& b) { b.resize(50); }, false, "-"},
      {"offset beyond the file", [end](auto& b) { SetZkPackRecord(b, 0, end + 10, 5); }, true,
       ""},
      {"size beyond the file", [](auto& b) { SetZkPackRecord(b, 0, 72, 0xFFFFFFF0); }, true,
       "1111122"},
      {"data cut", [](auto& b) { b.resize(b.size() - 4); }, true, "111"},
      {"offset and size wrap", [](auto& b) { SetZkPackRecord(b, 0, 0xFFFFFFFF, 0xFFFFFFFF); },
       true, ""},
  };
  CTestDir dir;
  for (const Case& c : cases) {
    // Starts each case from the intact bytes, so damage does not add up.
    std::vector<uint8_t> bytes = good;
    c.damage(bytes);
    CPackSource pack;
    ASSERT_EQ(OpenPack(dir, bytes, pack), c.opens) << c.what;
    if (!c.opens) {
      EXPECT_EQ(pack.GetCount(), 0u);
      EXPECT_FALSE(pack.OpenFile("ONE.BIN"));
      continue;
    }
    if (c.one == "-") {
      EXPECT_FALSE(pack.OpenFile("ONE.BIN")) << c.what;
      continue;
    }
    ASSERT_TRUE(pack.OpenFile("ONE.BIN")) << c.what;
    EXPECT_EQ(ReadCurrent(pack), c.one) << c.what;
    auto handle = pack.OpenFileHandle("ONE.BIN");
    ASSERT_NE(handle, nullptr);
    // The handle has the shortened length as well, not the size written in the record.
    EXPECT_EQ(handle->GetLength(), c.one.size()) << c.what;
  }
}

TEST(Pack, DirectoryOfFourGiBOrMoreIsRefused) {
  // A sparse pack a little over 4 GiB whose count makes a directory that wraps 32 bits.
  std::vector<uint8_t> header(32, 0);
  std::memcpy(header.data(), "ZKPACK10", 8);
  const uint32_t count = 214748365;  // 20 * count = 2^32 + 4
  // Stores the count low byte first, behind the eight signature bytes.
  for (int i = 0; i < 4; ++i) header[8 + i] = static_cast<uint8_t>(count >> (8 * i));
  CTestDir dir;
  dir.WriteBytes("HUGE.PAK", header);
  // The file is made long enough for the whole directory, so it cannot be refused as cut short. In
  // 32 bits the directory would seem to be 4 bytes long and fit. The multiplication is done in 64
  // bits for the same reason.
  ASSERT_EQ(::truncate(dir.Path("HUGE.PAK").c_str(), 32 + 20 * uint64_t{count} + 100), 0);
  CPackSource pack;
  EXPECT_FALSE(pack.Open(dir.Path("HUGE.PAK").c_str(), 0));
  EXPECT_EQ(pack.GetCount(), 0u);
}

TEST(OldPack, DirectoryLengthAndOffsets) {
  std::vector<PackFileSpec> files = {{"A.TXT", Bytes("aaaa")}, {"B.TXT", Bytes("bb")},
                                     {"C.TXT", Bytes("c")}};
  std::vector<uint8_t> good;
  ASSERT_TRUE(BuildOldPack(files, PackOrder::given, &good));  // offsets 50, 54, 56; end 57
  // Records are 16 bytes, and a remainder is no record: 20 gives one entry, 56 still gives three.
  // A file ends at the next higher offset, whatever the record order, so with swapped offsets A
  // runs from 54 to 56 and B from 50 to 54. With both at 54, A ends where it starts and B gets the
  // bytes up to 56.
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
    bool opens;
    uint32_t count;
    std::string a, b, c;  // "-" when absent
  } cases[] = {
      {"intact", [](auto&) {}, true, 3, "aaaa", "bb", "c"},
      {"D of 20: one entry", [](auto& b) { SetOldPackDirLength(b, 20); }, true, 1, "aaaabbc", "-",
       "-"},  // the last entry runs to the end of the pack
      {"D beyond the file", [](auto& b) { SetOldPackDirLength(b, 58); }, false, 0, "-", "-", "-"},
      {"D past the data but in the file", [](auto& b) { SetOldPackDirLength(b, 56); }, true, 3,
       "aaaa", "bb", "c"},
      {"offsets out of order",
       [](auto& b) {
         SetOldPackOffset(b, 0, 54);  // A starts where B did
         SetOldPackOffset(b, 1, 50);  // B starts where A did
       },
       true, 3, "bb", "aaaa", "c"},
      {"offset beyond the file", [](auto& b) { SetOldPackOffset(b, 1, 9999); }, true, 3,
       "aaaabb", "", "c"},  // A ends where C, the next higher offset, begins
      {"same offset twice: the first is empty",
       [](auto& b) { SetOldPackOffset(b, 0, 54); }, true, 3, "", "bb", "c"},
      {"too short for a length", [](auto& b) { b.resize(1); }, false, 0, "-", "-", "-"},
  };
  CTestDir dir;
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = good;
    c.damage(bytes);
    COldPackSource pack;
    ASSERT_EQ(OpenPack(dir, bytes, pack), c.opens) << c.what;
    EXPECT_EQ(pack.GetCount(), c.count) << c.what;
    // Three spellings at once: lower case, base name only and mixed case. All must reach the same
    // upper-case entries.
    const std::pair<const char*, std::string> want[] = {{"a.txt", c.a}, {"B", c.b}, {"c.TXT", c.c}};
    for (const auto& [name, content] : want) {
      if (content == "-") {
        EXPECT_FALSE(pack.OpenFile(name)) << c.what << " " << name;
        continue;
      }
      ASSERT_TRUE(pack.OpenFile(name)) << c.what << " " << name;
      EXPECT_EQ(ReadCurrent(pack), content) << c.what << " " << name;
    }
  }
}

TEST(PackWriter, RefusesNamesThatDoNotFit) {
  std::vector<uint8_t> bytes;
  std::string error;
  // Thirteen characters, one more than the name field holds.
  EXPECT_FALSE(BuildZkPack({{"ABCDEFGHI.PXQ", {}}}, PackOrder::sorted, &bytes, &error));
  EXPECT_FALSE(error.empty());
  // An empty name is refused too.
  EXPECT_FALSE(BuildOldPack({{"", {}}}, PackOrder::given, &bytes, &error));
}

}  // namespace
