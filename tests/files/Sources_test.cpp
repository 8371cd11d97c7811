// The three disk sources answer the same lookups and reads alike: a folder, a "ZKPACK10" pack
// and an old pack holding the same files.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <thread>

#include "files/DirSource.h"
#include "files/OldPackSource.h"
#include "files/PackSource.h"
#include "tests/support/FilesTestDir.h"

namespace {

// Each lookup and read check runs three times, against one set of files stored as a folder, as a
// pack and as an old pack, so a difference between the sources shows up as a failure of one
// variant. MakeSource writes the container into the test's directory and returns a source that is
// not yet open; SetUp opens it before the test body runs. From there the tests go two ways:
// OpenFile with Read and Seek on the source's own current file, or OpenFileHandle for a separate
// reader. The DirSource tests at the end cover folder cases that a pack has no counterpart for.
enum class Kind { folder, pack, oldPack };

// The names mix upper and lower case and include an eight-letter stem, and the contents differ in
// length, so a wrong match shows in both size and text. BG01.PXQ is followed by another entry,
// which makes a read past its end visible.
const std::vector<PackFileSpec> kFiles = {
    {"SE01.WAV", Bytes("wave-data")},
    {"BG01.PXQ", Bytes("0123456789")},
    {"ABCDEFGH.PXQ", Bytes("twelve")},
    {"a.bmp", Bytes("BM")},
};

// The result is still closed, and its data is stored under the name "DATA". The checks are EXPECT
// because an ASSERT can't be used in a function that returns a value.
std::unique_ptr<CFileSource> MakeSource(Kind kind, const CTestDir& dir) {
  std::vector<uint8_t> bytes;
  switch (kind) {
    case Kind::folder:
      dir.MakeFolder("DATA");
      for (const PackFileSpec& f : kFiles) dir.WriteBytes("DATA/" + f.name, f.data);
      return std::make_unique<CDirSource>();
    case Kind::pack:
      EXPECT_TRUE(BuildZkPack(kFiles, PackOrder::sorted, &bytes));
      dir.WriteBytes("DATA", bytes);
      return std::make_unique<CPackSource>();
    case Kind::oldPack:
      EXPECT_TRUE(BuildOldPack(kFiles, PackOrder::given, &bytes));
      dir.WriteBytes("DATA", bytes);
      return std::make_unique<COldPackSource>();
  }
  // Reached only if kind holds no listed enumerator, since every case returns.
  return nullptr;
}

// Shrinks the buffer to the count that Read returned, so a short read gives a short string and a
// read at the end gives "". The default of 100 is more than any test file holds.
std::string ReadAll(CFileSource& s, uint32_t n = 100) {
  std::string out(n, '\0');
  out.resize(s.Read(out.data(), n));
  return out;
}

class SourceTest : public ::testing::TestWithParam<Kind> {
 protected:
  void SetUp() override {
    m_source = MakeSource(GetParam(), m_dir);
    // The container was written as "DATA" but is opened as "data", so finding it must not depend
    // on case. A failed ASSERT here keeps the test body from running.
    ASSERT_TRUE(m_source->Open((m_dir.Root() + "/data").c_str(), 0));
  }
  // Declared before m_source so that it is destroyed after it; the source goes away while its
  // directory object still exists.
  CTestDir m_dir;
  std::unique_ptr<CFileSource> m_source;
};

TEST_P(SourceTest, FindsNamesLikeTheGameAsksForThem) {
  // Case is ignored and a missing extension is accepted, but a wrong one is not: "se01" finds
  // SE01.WAV while "se01.ogg" finds nothing. "ABCDEFGH.PXQX" must not match by its first twelve
  // characters. The "..\\DATA" name leads back to a file that does exist in the folder variant, so
  // it has to fail for its path, not for want of a file.
  struct Case {
    const char* name;
    bool found;
    std::string content;
  } cases[] = {
      {"SE01.WAV", true, "wave-data"},  {"se01.wav", true, "wave-data"},
      {"se01", true, "wave-data"},      {"se01.ogg", false, ""},
      {"ABCDEFGH.PXQ", true, "twelve"}, {"abcdefgh", true, "twelve"},
      {"ABCDEFGH.PXQX", false, ""},     {"A.BMP", true, "BM"},
      {"..\\DATA\\BG01.PXQ", false, ""}, {"/etc/passwd", false, ""},
      {"C:BG01.PXQ", false, ""},        {"", false, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(m_source->OpenFile(c.name), c.found) << c.name;
    // A failed lookup must also drop the file opened before it: "se01.ogg" comes right after
    // "se01", whose size was 9, and the size must now be 0.
    if (!c.found) {
      EXPECT_EQ(m_source->GetSize(), 0u) << c.name;
      EXPECT_EQ(m_source->OpenFileHandle(c.name), nullptr) << c.name;
      continue;
    }
    EXPECT_EQ(m_source->GetSize(), c.content.size()) << c.name;
    EXPECT_EQ(ReadAll(*m_source), c.content) << c.name;
  }
}

TEST_P(SourceTest, SeekIsRelativeAndReadsStopAtTheEndOfTheFile) {
  ASSERT_TRUE(m_source->OpenFile("BG01.PXQ"));
  EXPECT_EQ(ReadAll(*m_source, 4), "0123");
  // Four bytes are already read, so this moves from 4 to 7 and the next two bytes are "78".
  m_source->Seek(3);
  EXPECT_EQ(ReadAll(*m_source, 2), "78");
  EXPECT_EQ(ReadAll(*m_source, 100), "9");  // the pack's next file is not read
  EXPECT_EQ(ReadAll(*m_source), "");
  ASSERT_TRUE(m_source->OpenFile("BG01.PXQ"));
  m_source->Seek(1000);
  EXPECT_EQ(ReadAll(*m_source), "");
  m_source->CloseFile();
  EXPECT_EQ(m_source->GetSize(), 0u);
  EXPECT_EQ(m_source->Read(nullptr, 10), 0u);
}

TEST_P(SourceTest, HandleReadsItsOwnRangeOnAnotherThread) {
  std::unique_ptr<CFile> a = m_source->OpenFileHandle("bg01");
  ASSERT_NE(a, nullptr);
  // Opening a handle also sets the size that the source itself reports.
  EXPECT_EQ(m_source->GetSize(), 10u);
  std::unique_ptr<CFile> b = m_source->OpenFileHandle("SE01.WAV");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->GetPosition(), 0u);
  EXPECT_EQ(a->GetLength(), 10u);
  char buf[32] = {};
  // Leaves the handle at position 3, where the thread must later carry on.
  EXPECT_EQ(a->Read(buf, 3), 3u);
  // The source's own reads and its closing do not disturb the handles.
  ASSERT_TRUE(m_source->OpenFile("a.bmp"));
  EXPECT_EQ(ReadAll(*m_source), "BM");
  // Closed before the thread starts, so both handles have to work without an open source.
  m_source->Close();
  std::string fromThread;
  std::thread reader([&] {
    char t[32] = {};
    uint32_t n = a->Read(t, sizeof t);
    fromThread.assign(t, n);
  });
  // The join must come before fromThread is read, as the thread writes it without a lock.
  reader.join();
  EXPECT_EQ(fromThread, "3456789");
  EXPECT_EQ(b->Read(buf, sizeof buf), 9u);
  EXPECT_EQ(std::string(buf, 9), "wave-data");
  // The read before left b at 9, so four back is 5 and the last four bytes remain.
  EXPECT_EQ(b->Seek(-4, CFile::current), 5);
  EXPECT_EQ(b->Read(buf, sizeof buf), 4u);
  EXPECT_EQ(b->Seek(-1, CFile::begin), -1);
}

INSTANTIATE_TEST_SUITE_P(Files, SourceTest,
                         ::testing::Values(Kind::folder, Kind::pack, Kind::oldPack),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                           switch (info.param) {
                             case Kind::folder: return std::string("Folder");
                             case Kind::pack: return std::string("Pack");
                             case Kind::oldPack: return std::string("OldPack");
                           }
                           return std::string();
                         });

TEST(DirSource, MissingFolderOpensButHoldsNothing) {
  CTestDir dir;
  CDirSource source;
  EXPECT_TRUE(source.Open((dir.Root() + "/nothing").c_str(), 0));
  EXPECT_FALSE(source.OpenFile("a.bmp"));
}

TEST(DirSource, OnlyRegularFilesAreOpened) {
  CTestDir dir;
  dir.MakeFolder("DATA");
  // Opening a FIFO for reading normally blocks until something opens it for writing, so a source
  // that opened first and checked the type later would hang here.
  ASSERT_EQ(mkfifo(dir.Path("DATA/PIPE.WAV").c_str(), 0600), 0);
  CDirSource source;
  ASSERT_TRUE(source.Open((dir.Root() + "/DATA").c_str(), 0));
  EXPECT_FALSE(source.OpenFile("pipe.wav"));  // and does not wait for a writer
}

TEST(DirSource, NameWithoutExtensionMatchingAFolderIsNotAFile) {
  CTestDir dir;
  dir.MakeFolder("DATA/BG.dir");
  dir.Write("DATA/BG.dir/x.txt", "x");
  dir.MakeFolder("DATA/sub");
  dir.Write("DATA/sub/Y.TXT", "y");
  CDirSource source;
  ASSERT_TRUE(source.Open((dir.Root() + "/DATA").c_str(), 1));
  // "bg" would match "BG.dir" by the rule that fills in an extension, so the match must also be a
  // file. The last lookup shows that a backslash separates folders and that case is ignored in
  // both parts.
  EXPECT_FALSE(source.OpenFile("bg"));
  EXPECT_FALSE(source.OpenFile("BG.DIR"));
  EXPECT_TRUE(source.OpenFile("SUB\\y.txt"));
  EXPECT_EQ(ReadAll(source), "y");
}

}  // namespace
