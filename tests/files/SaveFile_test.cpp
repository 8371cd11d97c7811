// The save-file container: bytes at creation and after a flush, the exclusive hold, growing
// entries in place, and failures that must be reported.
#include "files/SaveFile.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>

#include "tests/support/FifoRescue.h"
#include "tests/support/FilesTestDir.h"
#include "tools/lib/SaveFileImage.h"

namespace {

// Drops the result of the read, so a caller learns of a failure only from the bytes it compares.
std::vector<uint8_t> FileBytes(const std::string& path) {
  std::vector<uint8_t> bytes;
  ReadBytesFromFile(path, &bytes);
  return bytes;
}

// The bytes a newly created save file holds, written out by hand.
std::vector<uint8_t> GoldenNewFile(uint8_t reserved) {
  // The header takes 3344 bytes and the directory 64 records of 64 bytes, which makes 7440. A new
  // file ends there, without data.
  std::vector<uint8_t> b(7440, 0);
  b[0] = 0x10, b[1] = 0x1D;  // 7440
  b[4] = 64;
  std::fill(b.begin() + 8, b.begin() + 2888, reserved);
  b[2888] = 13;  // auto-advance wait
  b[2891] = 1;   // skip mode
  std::fill(b.begin() + 3088, b.begin() + 3343, 3);  // every voice on
  return b;
}

TEST(SaveFile, CreatedWithTheInitialHeaderAndReservedBytesSetByTheFirstFlush) {
  CTestDir dir;
  CSaveFile save;
  // Memory and disk differ after this call: the file has zeros in its reserved bytes, while the
  // header in memory already has 0xFF there. The first flush brings the two together.
  ASSERT_TRUE(save.Open((dir.Root() + "\\MOLDAN.SAV").c_str()));
  EXPECT_EQ(FileBytes(dir.Path("MOLDAN.SAV")), GoldenNewFile(0x00));
  EXPECT_EQ(save.m_header.autoAdvanceWait, 13);
  EXPECT_EQ(save.m_header.voiceFlags[254], 3);
  EXPECT_EQ(save.m_header.reserved[0], 0xFF);
  ASSERT_TRUE(save.Flush());
  EXPECT_EQ(FileBytes(dir.Path("MOLDAN.SAV")), GoldenNewFile(0xFF));
}

TEST(SaveFile, OptionsChangedInMemoryAreStoredAtClose) {
  CTestDir dir;
  const std::string path = dir.Root() + "/MOLDAN.SAV";
  {
    CSaveFile save;
    ASSERT_TRUE(save.Open(path.c_str()));
    save.m_header.autoAdvanceWait = 40;
    save.m_header.effectSpeed = 50;
    save.m_header.voiceFlags[7] = 1;
    // The values are offset, size and kind. An entry of size 0 adds no data, so the file keeps its
    // 7440 bytes.
    save.m_directory[63] = {7440, 0, 2, {}};
  }  // closed (and flushed) by the destructor
  std::vector<uint8_t> bytes = FileBytes(dir.Path("MOLDAN.SAV"));
  ASSERT_EQ(bytes.size(), 7440u);
  EXPECT_EQ(bytes[2888], 40);
  EXPECT_EQ(bytes[2889], 50);
  EXPECT_EQ(bytes[3088 + 7], 1);
  // Record 63 starts at 3344 + 63 * 64 = 7376, and its kind stands 8 bytes in, behind offset and
  // size.
  EXPECT_EQ(bytes[3344 + 63 * 64 + 8], 2);
  CSaveFile again;
  // Another spelling must open the same file. If it created a new one, the wait would be 13 again
  // rather than 40.
  ASSERT_TRUE(again.Open((dir.Root() + "/moldan.sav").c_str()));
  EXPECT_EQ(again.m_header.autoAdvanceWait, 40);
  EXPECT_EQ(again.m_header.reserved[100], 0xFF);
  EXPECT_EQ(again.m_directory[63].kind, 2u);
}

TEST(SaveFile, HeldExclusively) {
  CTestDir dir;
  const std::string path = dir.Root() + "/MOLDAN.SAV";
  CSaveFile first, second;
  ASSERT_TRUE(first.Open(path.c_str()));
  // The hold counts within one process too, between two objects.
  EXPECT_FALSE(second.Open(path.c_str()));
  EXPECT_FALSE(second.IsOpen());
  // The object whose Open failed has nothing to write and must say so, rather than touch the file
  // that the first one holds.
  EXPECT_FALSE(second.Flush());
  // Closing gives up the hold, so the same object that was refused can now open the file.
  first.Close();
  EXPECT_TRUE(second.Open(path.c_str()));
}

TEST(SaveFile, BadPathsAreRefused) {
  CTestDir dir;
  CSaveFile save;
  // A missing folder is not created.
  EXPECT_FALSE(save.Open((dir.Root() + "/nofolder/MOLDAN.SAV").c_str()));
  EXPECT_FALSE(save.Open((dir.Root() + "/" + std::string(300, 'x')).c_str()));  // too long
  EXPECT_FALSE(save.IsOpen());
}

// A file the engine cannot read as a save file is copied beside it before the new one is
// written over it; an earlier copy is never replaced.
TEST(SaveFile, DamagedFileIsKeptBesideItBeforeANewOneStarts) {
  // Reserved bytes of 0xFF match what a flush writes, which lets the last part of this test expect
  // unchanged bytes after Close.
  std::vector<uint8_t> valid = GoldenNewFile(0xFF);
  valid.resize(7440 + 30, 9);  // with a block behind the directory
  // Changes one byte of a usable file, so each such case fails for a single reason. A first byte
  // of 0x11 makes the data offset 7441.
  auto patched = [&](size_t at, uint8_t value) {
    std::vector<uint8_t> b = valid;
    b[at] = value;
    return b;
  };
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"shorter than the header", std::vector<uint8_t>(100, 7)},
      {"header but no directory", std::vector<uint8_t>(valid.begin(), valid.begin() + 3344)},
      {"one byte short of the directory", std::vector<uint8_t>(valid.begin(), valid.begin() + 7439)},
      {"data offset not 7440", patched(0, 0x11)},
      {"entry count not 64", patched(4, 63)},
  };
  for (const auto& c : cases) {
    CTestDir dir;
    dir.WriteBytes("MOLDAN.SAV", c.bytes);
    // Takes the first name a copy could have, so the new copy must move on to ".damaged.2".
    dir.Write("MOLDAN.SAV.damaged", "an earlier copy");
    CSaveFile save;
    // Open succeeds in spite of the damage: the old bytes are kept in the copy and the object goes
    // on with a new file. The note and the path are how a caller learns of it.
    ASSERT_TRUE(save.Open((dir.Root() + "/MOLDAN.SAV").c_str())) << c.what;
    EXPECT_EQ(save.GetOpenNote(), SaveFileOpenNote::kDamagedKept) << c.what;
    EXPECT_EQ(save.GetKeptDamagedPath(), dir.Path("MOLDAN.SAV.damaged.2")) << c.what;
    EXPECT_EQ(FileBytes(dir.Path("MOLDAN.SAV.damaged.2")), c.bytes) << c.what;
    EXPECT_EQ(FileBytes(dir.Path("MOLDAN.SAV.damaged")), Bytes("an earlier copy"));
    EXPECT_EQ(FileBytes(dir.Path("MOLDAN.SAV")), GoldenNewFile(0x00)) << c.what;
    EXPECT_EQ(save.m_header.autoAdvanceWait, 13);
  }
  // A usable file, long or exactly header and directory, is opened as it is.
  for (size_t size : {valid.size(), size_t{7440}}) {
    CTestDir dir;
    std::vector<uint8_t> bytes(valid.begin(), valid.begin() + static_cast<std::ptrdiff_t>(size));
    dir.WriteBytes("MOLDAN.SAV", bytes);
    CSaveFile save;
    ASSERT_TRUE(save.Open((dir.Root() + "/MOLDAN.SAV").c_str()));
    EXPECT_EQ(save.GetOpenNote(), SaveFileOpenNote::kNone);
    EXPECT_EQ(save.GetKeptDamagedPath(), "");
    EXPECT_FALSE(std::filesystem::exists(dir.Path("MOLDAN.SAV.damaged")));
    // Close flushes header and directory. The bytes must still be the same, including the 30
    // behind the directory in the longer file.
    save.Close();
    EXPECT_EQ(FileBytes(dir.Path("MOLDAN.SAV")), bytes);
  }
}

TEST(SaveFile, DamagedFileThatCannotBeCopiedIsLeftAlone) {
  CTestDir dir;
  dir.WriteBytes("MOLDAN.SAV", std::vector<uint8_t>(100, 7));
  dir.MakeFolder("MOLDAN.SAV.damaged");  // every name a copy could take is in use
  for (int n = 2; n <= 99; ++n) dir.Write("MOLDAN.SAV.damaged." + std::to_string(n), "taken");
  CSaveFile save;
  // Without a copy, writing a new file would destroy the only bytes there are, so Open fails and
  // leaves them in place.
  EXPECT_FALSE(save.Open((dir.Root() + "/MOLDAN.SAV").c_str()));
  EXPECT_EQ(save.GetOpenNote(), SaveFileOpenNote::kDamagedNotKept);
  EXPECT_FALSE(save.IsOpen());
  EXPECT_FALSE(save.Flush());
  EXPECT_EQ(FileBytes(dir.Path("MOLDAN.SAV")), std::vector<uint8_t>(100, 7));
}

// Whatever stands under the save file's name that is not a regular file of the folder is
// refused, and what it leads to is neither read nor written.
TEST(SaveFile, LinksAndSpecialFilesAreRefused) {
  CTestDir outside;
  // A hundred bytes are too short for a save file. If the link were followed, this file would
  // count as damaged and be written over.
  outside.WriteBytes("victim", std::vector<uint8_t>(100, 7));
  CTestDir dir;
  // A usable save file, so the link to it can be refused only for being a link.
  dir.WriteBytes("inside.sav", GoldenNewFile(0xFF));
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;
  };
  const Case cases[] = {
      {"link out of the folder", [&](const std::string& p) { ASSERT_EQ(symlink(outside.Path("victim").c_str(), p.c_str()), 0); }},
      {"link inside the folder", [&](const std::string& p) { ASSERT_EQ(symlink("inside.sav", p.c_str()), 0); }},
      {"dangling link", [&](const std::string& p) { ASSERT_EQ(symlink(outside.Path("new").c_str(), p.c_str()), 0); }},
      {"FIFO", [&](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
      {"folder", [&](const std::string& p) { std::filesystem::create_directory(p); }},
  };
  for (const Case& c : cases) {
    const std::string path = dir.Path("MOLDAN.SAV");
    // Removes what the case before left under this name. For a link that is the link itself, not
    // its target.
    std::filesystem::remove_all(path);
    c.make(path);
    CSaveFile save;
    // Starts as true, so a call that never stores its result fails the check below.
    bool opened = true;
    // Opening a FIFO can block until another process opens the other end, so the call is run
    // through a helper that tells whether it came back by itself.
    EXPECT_TRUE(ReturnsWithoutWaitingOn(path, [&] { opened = save.Open(path.c_str()); })) << c.what;
    EXPECT_FALSE(opened) << c.what;
    EXPECT_EQ(save.GetOpenNote(), SaveFileOpenNote::kRefused) << c.what;
    EXPECT_FALSE(save.Flush());
  }
  EXPECT_EQ(FileBytes(outside.Path("victim")), std::vector<uint8_t>(100, 7));
  // Creating a file through the dangling link would have made this one.
  EXPECT_FALSE(std::filesystem::exists(outside.Path("new")));
  EXPECT_EQ(FileBytes(dir.Path("inside.sav")), GoldenNewFile(0xFF));
}

class SaveFileResize : public ::testing::Test {
 protected:
  void SetUp() override {
    // The three blocks fill 7440 to 7462 without gaps, which is also the end of the file. Entries
    // 3 and 7 share the offset 7456.
    CSaveFileImage image;
    image.AppendEntry(2, Bytes("before"), 5);      // 7440
    image.AppendEntry(5, Bytes("0123456789"), 8);  // 7446
    image.AppendEntry(7, Bytes("after!"), 10);     // 7456
    image.m_directory[3] = {7456, 0, 6, {}};       // empty, where entry 7 begins
    image.m_directory[60] = {7440 + 1000, 4, 0, {}};  // does not fit the file
    image.m_directory[61] = {100, 4, 0, {}};        // inside the header
    ASSERT_TRUE(image.WriteToFile(m_dir.Path("MOLDAN.SAV")));
    ASSERT_TRUE(m_save.Open((m_dir.Root() + "/MOLDAN.SAV").c_str()));
  }
  // Flushes first, because moved offsets and new sizes must reach the disk before the image is
  // read from it.
  CSaveFileImage Reread() {
    EXPECT_TRUE(m_save.Flush());
    CSaveFileImage image;
    EXPECT_TRUE(image.ReadFromFile(m_dir.Path("MOLDAN.SAV")));
    return image;
  }
  CTestDir m_dir;
  CSaveFile m_save;
};

TEST_F(SaveFileResize, GrowingMovesLaterBlocksOnly) {
  // Grows by 6 bytes, so the block at 7456 moves to 7462 while the one before entry 5 stays.
  ASSERT_TRUE(m_save.ResizeEntry(5, 16));
  CSaveFileImage image = Reread();
  EXPECT_EQ(image.m_directory[5].offset, 7446u);
  EXPECT_EQ(image.m_directory[5].size, 16u);
  EXPECT_EQ(image.m_directory[2].offset, 7440u);
  EXPECT_EQ(image.m_directory[7].offset, 7462u);
  // An offset of 0 marks an absent entry. Adding the 6 bytes to it would make the entry look
  // present.
  EXPECT_EQ(image.m_directory[9].offset, 0u);  // absent entries stay absent
  EXPECT_EQ(image.GetEntry(7), Bytes("after!"));
  EXPECT_EQ(image.GetEntry(2), Bytes("before"));
  const std::vector<uint8_t> grown = image.GetEntry(5);
  ASSERT_EQ(grown.size(), 16u);
  EXPECT_EQ(std::vector<uint8_t>(grown.begin(), grown.begin() + 10), Bytes("0123456789"));
  EXPECT_EQ(image.m_data.size(), 22u + 6u);
}

TEST_F(SaveFileResize, ShrinkingChangesNothing) {
  const std::vector<uint8_t> before = FileBytes(m_dir.Path("MOLDAN.SAV"));
  EXPECT_TRUE(m_save.ResizeEntry(5, 4));
  // The present size counts as enough too. Both calls report success without writing, and the
  // entry keeps its 10 bytes.
  EXPECT_TRUE(m_save.ResizeEntry(5, 10));
  EXPECT_EQ(m_save.m_directory[5].size, 10u);
  EXPECT_EQ(FileBytes(m_dir.Path("MOLDAN.SAV")), before);
}

TEST_F(SaveFileResize, EmptyEntryKeepsItsPlaceAndTheNextBlockMoves) {
  // Both entries start at 7456, so offsets alone cannot tell which block moves: the growing entry
  // stays and entry 7 goes on to 7460.
  ASSERT_TRUE(m_save.ResizeEntry(3, 4));
  EXPECT_EQ(m_save.m_directory[3].offset, 7456u);
  EXPECT_EQ(m_save.m_directory[7].offset, 7460u);
  // Writes straight into the space just gained. Had entry 7 not been moved, this would overwrite
  // its first four bytes.
  ASSERT_TRUE(m_save.m_file.WriteAt(m_save.m_directory[3].offset, "NEW!", 4));
  CSaveFileImage image = Reread();
  EXPECT_EQ(image.GetEntry(3), Bytes("NEW!"));
  EXPECT_EQ(image.GetEntry(7), Bytes("after!"));
}

TEST_F(SaveFileResize, EntriesOutsideTheDataAreaAreRefused) {
  const std::vector<uint8_t> before = FileBytes(m_dir.Path("MOLDAN.SAV"));
  // Entry 60 starts at 8440, beyond the file's end at 7462.
  EXPECT_FALSE(m_save.ResizeEntry(60, 8));  // runs past the end of the file
  EXPECT_FALSE(m_save.ResizeEntry(61, 8));  // would move the header
  EXPECT_FALSE(m_save.ResizeEntry(9, 8));   // absent
  // Entries are numbered 0 to 63.
  EXPECT_FALSE(m_save.ResizeEntry(64, 8));  // no such entry
  // A refusal changes neither the directory in memory nor the file.
  EXPECT_EQ(m_save.m_directory[60].size, 4u);
  EXPECT_EQ(FileBytes(m_dir.Path("MOLDAN.SAV")), before);
}

TEST_F(SaveFileResize, ZeroFillWritesZerosAndReportsFailure) {
  // Covers the first four bytes of entry 5. The six behind them must survive.
  ASSERT_TRUE(m_save.ZeroFill(7446, 4));
  ASSERT_TRUE(m_save.ZeroFill(7462, 200000));  // extends the file, more than one chunk
  EXPECT_EQ(m_save.m_file.GetLength(), 7462u + 200000u);
  CSaveFileImage image = Reread();
  EXPECT_EQ(image.GetEntry(5), Bytes(std::string(4, '\0') + "456789"));

  // A file that may not grow: writes fail, and so do the calls that make them.
  struct rlimit old;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  // A write past the limit raises SIGXFSZ, which would end the process. Ignored, it lets the write
  // fail with an error instead.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  // Lowers only the soft limit, so the old value can be set again. The file has 207462 bytes now
  // and still fits below it.
  small.rlim_cur = 300000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  // Runs from 299990 to 300090 and so crosses the limit partway.
  const bool zeroFill = m_save.ZeroFill(299990, 100);
  // Moving entry 7 up by 199990 bytes would need a file of 407452.
  const bool resize = m_save.ResizeEntry(5, 200000);
  // The limit and the signal handler hold for the whole process, so both are put back before
  // anything is checked.
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(zeroFill);
  EXPECT_FALSE(resize);
  // Sizes and offsets stay as they were when moving the data fails, so the directory still
  // describes the blocks where they are.
  EXPECT_EQ(m_save.m_directory[5].size, 10u);
  EXPECT_EQ(m_save.m_directory[7].offset, 7456u);
}

TEST(SaveFile, CallsOnAClosedFileFail) {
  CSaveFile save;
  EXPECT_FALSE(save.Flush());
  EXPECT_FALSE(save.ZeroFill(7440, 4));
  EXPECT_FALSE(save.ResizeEntry(0, 4));
  // Closing what is not open counts as success, unlike the calls above, which have work they
  // cannot do.
  EXPECT_TRUE(save.Close());
}

}  // namespace
