// No interruption of a save loses a slot: a save killed at every step, and a save whose every
// step fails in turn, leave each slot as it was or as newly saved and every other byte alone.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "SavesFixture.h"

namespace {

class CrashSafetyTest : public SavesTest {
 protected:
  // Slots 0, 1 and 2 one after the other; the save under test grows slot 1, so slot 2's block
  // moves.
  void SetUp() override {
    SavesTest::SetUp();
    SetSmallState();
    for (int32_t slot = 0; slot < 3; ++slot) {
      Engine().GetVars()->Set(0, 100 + slot);
      ASSERT_EQ(m_saves->SaveSlot(slot, -1), 1);
    }
    CloseSaveFile();
    m_before = Image();
    // What slot 1 becomes, from a save on a copy of the file.
    const std::string copy = m_dir.Root() + "/copy.sav";
    std::filesystem::copy_file(Path(), copy);
    {
      CSaveFile file;
      ASSERT_TRUE(file.Open(copy.c_str()));
      CGameSaves saves(file, Engine(), m_host);
      PrepareNewState();
      ASSERT_EQ(saves.SaveSlot(1, -1), 1);
    }
    CSaveFileImage after;
    ASSERT_TRUE(after.ReadFromFile(copy));
    m_newSlot1 = after.GetEntry(1);
    ASSERT_NE(m_newSlot1, m_before.GetEntry(1));
  }
  void PrepareNewState() {
    Engine().GetVars()->Set(0, 999);
    m_host.m_vramLog = MakeVramLogBlock(40);
  }

  // Every slot other than 1 and the header are as before; slot 1 is old or new.
  void ExpectNoSlotLost(const char* when) {
    SCOPED_TRACE(when);
    const CSaveFileImage now = Image();
    const std::vector<uint8_t> bytes = FileBytes();
    const std::vector<uint8_t> before = m_before.Encode();
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + kSaveHeaderSize, bytes.begin()));
    for (uint32_t slot : {0u, 2u}) EXPECT_EQ(now.GetEntry(slot), m_before.GetEntry(slot));
    const std::vector<uint8_t> slot1 = now.GetEntry(1);
    EXPECT_TRUE(slot1 == m_before.GetEntry(1) || slot1 == m_newSlot1);
    for (uint32_t entry = 3; entry < kSaveDirEntryCount; ++entry)
      EXPECT_EQ(now.m_directory[entry].offset, 0u);
  }

  CSaveFileImage m_before;
  std::vector<uint8_t> m_newSlot1;
};

TEST_F(CrashSafetyTest, ASaveKilledAtAnyStepLeavesEverySlotOldOrNew) {
  int steps = 0;
  for (int killAt = 1;; ++killAt) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child dies at its killAt-th step, with no clean-up of any kind.
      CSaveFile file;
      if (!file.Open(Path().c_str())) _exit(3);
      int step = 0;
      file.m_commitProbe = [&](SaveCommitStep) {
        if (++step == killAt) _exit(0);
        return true;
      };
      CGameSaves saves(file, Engine(), m_host);
      PrepareNewState();
      _exit(saves.SaveSlot(1, -1) == 1 ? 2 : 4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 3) << "the child could not open the save file";
    ASSERT_NE(WEXITSTATUS(status), 4) << "the uninterrupted save failed";
    ExpectNoSlotLost(("killed at step " + std::to_string(killAt)).c_str());
    if (WEXITSTATUS(status) == 2) break;  // the save ran to its end: every step was tried
    steps = killAt;
  }
  EXPECT_GE(steps, 4);  // the record, its sync, the directory record, its sync
  EXPECT_EQ(Image().GetEntry(1), m_newSlot1);

  // A scratch file left behind by a kill does not stand in the way of the next save.
  OpenSaveFile();
  PrepareNewState();
  EXPECT_EQ(m_saves->SaveSlot(0, -1), 1);
  for (int32_t slot = 0; slot < 3; ++slot) EXPECT_TRUE(m_saves->LoadSlot(slot)) << slot;
}

TEST_F(CrashSafetyTest, ASaveWhoseStepFailsIsReportedAndChangesNothing) {
  const std::string scratch = Path() + ".new";
  for (int failAt = 1;; ++failAt) {
    SCOPED_TRACE("step " + std::to_string(failAt));
    OpenSaveFile();
    m_file->m_durable = true;
    int step = 0;
    bool failedAfterCommit = false;
    m_file->m_commitProbe = [&](SaveCommitStep s) {
      if (++step != failAt) return true;
      // Pushing to disk what is already in place: the new contents stay, reported as failed.
      failedAfterCommit = s == SaveCommitStep::SyncFolder || s == SaveCommitStep::SyncEntry;
      return false;
    };
    const SaveDirEntry slot1Before = m_file->m_directory[1];
    PrepareNewState();
    m_host.m_messages.clear();
    const uint8_t result = m_saves->SaveSlot(1, -1);
    if (step < failAt) {
      EXPECT_EQ(result, 1);  // every step has been failed once
      break;
    }
    EXPECT_EQ(result, 0);
    EXPECT_EQ(m_host.Messages(), "セーブに失敗しました。");
    EXPECT_FALSE(std::filesystem::exists(scratch));
    // The container keeps describing the file on disk, so later flushes write no stale
    // directory.
    const CSaveFileImage now = Image();
    EXPECT_EQ(std::memcmp(now.m_directory, m_file->m_directory, sizeof now.m_directory), 0);
    if (failedAfterCommit) {
      EXPECT_EQ(now.GetEntry(1), m_newSlot1);
    } else {
      EXPECT_EQ(m_file->m_directory[1].size, slot1Before.size);
      EXPECT_EQ(FileBytes(), m_before.Encode());
    }
    m_file->m_commitProbe = nullptr;
    ASSERT_TRUE(m_file->Flush());
    ExpectNoSlotLost("after a flush of the container");
    CloseSaveFile();
    std::vector<uint8_t> before = m_before.Encode();
    WriteBytesToFile(Path(), before);
  }
}

}  // namespace
