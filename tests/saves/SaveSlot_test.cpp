// Saving a game into a slot and loading it back: the record's bytes, the round trip through
// "LOAD", growing slots, the latest slot, the slot queries and the copies of op 239.
#include <gtest/gtest.h>

#include "SavesFixture.h"

namespace {

// The record of SetSmallState, written out field by field at its offsets.
std::vector<uint8_t> GoldenSmallRecord(uint8_t seed, int32_t vramSlot) {
  std::vector<uint8_t> b(29511, 0);
  const uint8_t time[16] = {0xE8, 7, 5, 0, 3, 0, 17, 0, 21, 0, 4, 0, 9, 0, 250, 0};
  std::copy(time, time + 16, b.begin());
  const uint8_t info[16] = {40, 0, 0, 0, 112, 0, 0, 0, 0xAC, 0xFF, 0xFF, 0xFF, 1, 0, 24, 0};
  std::copy(info, info + 16, b.begin() + 16);
  for (uint32_t i = 0; i < 28224; ++i) b[56 + i] = uint8_t(seed + vramSlot + i);
  const std::string title = SjisText("第一章");
  std::copy(title.begin(), title.end(), b.begin() + 28280);
  b[28360] = 'a', b[28361] = 'b';
  b[28440] = 0x01, b[28441] = 0x02;  // flags 0 and 9
  PutU32At(b, 28442, 1);
  PutU32At(b, 28446, uint32_t(-2));
  PutU32At(b, 28450, 0x12345678);
  const std::vector<uint8_t> sound = SavesTest::SoundBytes();
  std::copy(sound.begin(), sound.end(), b.begin() + 28454);
  std::memcpy(&b[29095], "BG01", 4);
  PutU32At(b, 29355, 152);
  const std::vector<uint8_t> log = MakeVramLogBlock(2);
  std::copy(log.begin(), log.end(), b.begin() + 29359);
  return b;
}

TEST_F(SavesTest, FirstSaveWritesTheRecordByteForByteAtTheEndOfTheFile) {
  SetSmallState();
  // An option changed in memory and not yet flushed goes out with the save, as every write of
  // the header stores the options; the reserved bytes of a new file become 0xFF then.
  m_file->m_header.effectSpeed = 50;
  ASSERT_EQ(m_saves->SaveSlot(3, 2), 1);
  const std::vector<uint8_t> bytes = FileBytes();
  EXPECT_EQ(bytes[2889], 50);
  EXPECT_EQ(std::count(bytes.begin() + 8, bytes.begin() + 2888, 0xFF), 2880);
  EXPECT_EQ(m_host.m_thumbnailSlots, std::vector<int32_t>{2});
  const CSaveFileImage image = Image();
  const SaveDirEntry& e = image.m_directory[3];
  EXPECT_EQ(e.offset, 7440u);
  EXPECT_EQ(e.size, 29511u);
  EXPECT_EQ(e.kind, 6u);
  EXPECT_EQ(image.GetEntry(3), GoldenSmallRecord(7, 2));
  EXPECT_EQ(FileBytes().size(), 7440u + 29511u);
  EXPECT_EQ(m_host.Messages(), "");
}

TEST(SavesWithoutSound, RecordsCarryZeroSoundBytesAndLoadOnAMachineWithSound) {
  CTestDir dir;
  const std::string path = dir.Root() + "/MOLDAN.SAV";
  CScriptTestRig rig;
  rig.AddScenario("LOAD", "188");
  std::vector<uint8_t> expected;
  {
    CSaveGameFakeHost silent(false);
    CSaveFile file;
    ASSERT_TRUE(file.Open(path.c_str()));
    CGameSaves saves(file, *rig.m_engine, silent);
    rig.m_engine->GetVars()->Set(5, 55);
    ASSERT_EQ(saves.SaveSlot(0, -1), 1);
    CSaveFileImage image;
    ASSERT_TRUE(image.ReadFromFile(path));
    expected = image.GetEntry(0);
    ASSERT_EQ(expected.size(), 28704u + 256 + 8192 + 641);
    EXPECT_EQ(std::vector<uint8_t>(expected.begin() + 37144, expected.begin() + 37785),
              std::vector<uint8_t>(641, 0));
  }
  CSaveGameFakeHost loud(true);
  loud.m_sound->ReadSoundState(SavesTest::SoundBytes().data(), 641);
  CSaveFile file;
  ASSERT_TRUE(file.Open(path.c_str()));
  CGameSaves saves(file, *rig.m_engine, loud);
  rig.m_engine->GetVars()->Set(5, 0);
  ASSERT_TRUE(saves.LoadSlot(0));
  EXPECT_EQ(rig.m_engine->GetVars()->Get(5), 55);
  EXPECT_EQ(loud.m_sound->GetSoundState().musicLoop[0], 0);  // the silence that was saved
}

TEST_F(SavesTest, RecordWithoutSoundBytesLoadsByItsStoredSize) {
  // A record as a program without sound writes it: no sound bytes at all.
  SetSmallState();
  SaveSlotRecord record;
  record.texts[0] = 'T';
  record.flags.assign(2, 0xFF);
  record.variables = {7, 8, 9};
  std::strcpy(record.imageName, "EV03");
  record.vramLog = MakeVramLogBlock(1);
  CloseSaveFile();
  CSaveFileImage image;
  image.AppendEntry(4, EncodeSaveSlotRecord(record), 7);
  ASSERT_TRUE(image.WriteToFile(Path()));
  OpenSaveFile();
  ASSERT_TRUE(m_saves->LoadSlot(4));
  EXPECT_EQ(Engine().GetVars()->Get(2), 9);
  EXPECT_TRUE(Engine().GetFlags()->GetBit(15));
  EXPECT_EQ(m_host.m_imageName, "EV03");
  EXPECT_EQ(Engine().m_loadedVramLog, MakeVramLogBlock(1));
  EXPECT_EQ(m_host.m_sound->GetSoundState().musicLoop[0], 0);
}

TEST_F(SavesTest, SaveLoadSaveGivesTheSameBytesAndLoadRestoresTheGame) {
  SetSmallState();
  ASSERT_EQ(m_saves->SaveSlot(3, -1), 1);
  const std::vector<uint8_t> first = Image().GetEntry(3);

  // Play on: everything a load must put back changes.
  Engine().GetFlags()->SetBit(0, 0);
  Engine().GetFlags()->SetBit(3, 1);
  Engine().GetVars()->Set(1, 99);
  Engine().SetSaveTitle("other");
  Engine().SetSaveSubtitle("");
  m_host.m_imageName = "BG02";
  m_host.m_vramLog = MakeVramLogBlock(5);
  m_host.m_sound->ReadSoundState(std::vector<uint8_t>(641, 0).data(), 641);
  Engine().m_abortPending = 1;

  ASSERT_TRUE(m_saves->LoadSlotAndRefresh(3));
  EXPECT_EQ(m_host.m_refreshes, 1);
  EXPECT_EQ(Engine().GetScenarioName(), "LOAD.qsx");
  EXPECT_EQ(Engine().m_abortPending, 0);
  EXPECT_TRUE(Engine().GetFlags()->GetBit(0));
  EXPECT_FALSE(Engine().GetFlags()->GetBit(3));
  EXPECT_EQ(Engine().GetVars()->Get(1), -2);
  uint8_t texts[160];
  ASSERT_TRUE(m_saves->ReadSlotText(-1, texts));
  EXPECT_STREQ(reinterpret_cast<char*>(texts), SjisText("第一章"));
  EXPECT_STREQ(reinterpret_cast<char*>(texts + 80), "ab");
  EXPECT_EQ(m_host.m_imageName, "BG01");
  EXPECT_STREQ(m_host.m_sound->GetSoundState().musicIntro, "OP_A");
  EXPECT_EQ(Engine().m_loadedVramLog, MakeVramLogBlock(2));

  // The loaded game saved again is the same record; the log comes from the rebuilt display.
  m_host.m_vramLog = Engine().m_loadedVramLog;
  ASSERT_EQ(m_saves->SaveSlot(3, -1), 1);
  EXPECT_EQ(Image().GetEntry(3), first);
}

TEST_F(SavesTest, ResavingASlotNeverWritesOverARecordTheDirectoryPointsAt) {
  SetSmallState();
  ASSERT_EQ(m_saves->SaveSlot(3, -1), 1);
  ASSERT_EQ(m_saves->SaveSlot(7, -1), 1);
  const std::vector<uint8_t> seventh = Image().GetEntry(7);
  ASSERT_EQ(Image().m_directory[7].offset, 7440u + 29511u);

  // A longer record goes behind the others; its old place becomes free.
  m_host.m_vramLog = MakeVramLogBlock(4);
  ASSERT_EQ(m_saves->SaveSlot(3, -1), 1);
  CSaveFileImage image = Image();
  EXPECT_EQ(image.m_directory[3].offset, 7440u + 2 * 29511u);
  EXPECT_EQ(image.m_directory[3].size, 29511u + 136);
  EXPECT_EQ(image.m_directory[3].kind, 6u);
  EXPECT_EQ(image.GetEntry(7), seventh);

  // A record that fits the free place goes there, and the file does not grow.
  const size_t length = FileBytes().size();
  m_host.m_vramLog = MakeVramLogBlock(1);
  ASSERT_EQ(m_saves->SaveSlot(3, -1), 1);
  image = Image();
  EXPECT_EQ(image.m_directory[3].offset, 7440u);
  EXPECT_EQ(image.m_directory[3].size, 29511u - 68);
  EXPECT_EQ(FileBytes().size(), length);
  EXPECT_EQ(image.GetEntry(7), seventh);
  ASSERT_TRUE(m_saves->LoadSlot(3));
  EXPECT_EQ(Engine().m_loadedVramLog, MakeVramLogBlock(1));
}

TEST_F(SavesTest, ASlotWhoseRecordLiesBeyondTheFileIsNotSavedInto) {
  SetSmallState();
  ASSERT_EQ(m_saves->SaveSlot(3, -1), 1);
  CloseSaveFile();
  CSaveFileImage image = Image();
  image.m_directory[3].offset = 7440u + 29511u + 1;  // one byte past the end of the file
  ASSERT_TRUE(image.WriteToFile(Path()));
  OpenSaveFile();
  const std::vector<uint8_t> before = FileBytes();
  m_host.m_messages.clear();

  EXPECT_EQ(m_saves->SaveSlot(3, -1), 0);
  EXPECT_EQ(m_host.Messages(), "セーブに失敗しました。");
  EXPECT_EQ(FileBytes(), before);
  // Other slots still save.
  EXPECT_EQ(m_saves->SaveSlot(4, -1), 1);
}

TEST_F(SavesTest, AShorterRecordInALongerEntryStillLoads) {
  // As the original program leaves a slot saved again with a shorter log: entries never shrink.
  SetSmallState();
  m_host.m_vramLog = MakeVramLogBlock(1);
  ASSERT_EQ(m_saves->SaveSlot(3, -1), 1);
  CloseSaveFile();
  CSaveFileImage image = Image();
  image.m_directory[3].size += 68;
  image.m_data.resize(image.m_data.size() + 68, 0xEE);
  ASSERT_TRUE(image.WriteToFile(Path()));
  OpenSaveFile();
  ASSERT_TRUE(m_saves->LoadSlot(3));
  EXPECT_EQ(Engine().m_loadedVramLog, MakeVramLogBlock(1));
}

TEST_F(SavesTest, AnEmptyLogInTheEntryOfALongerRecordLoads) {
  // The original program saves a slot again with an empty log: the record is written over the
  // start of the entry, whose size stays, and the older record's log block follows it.
  SetSmallState();
  m_host.m_vramLog = MakeVramLogBlock(3);
  ASSERT_EQ(m_saves->SaveSlot(3, -1), 1);
  Engine().GetVars()->Set(1, 42);
  m_host.m_imageName = "EV09";
  m_host.m_vramLog.clear();
  ASSERT_EQ(m_saves->SaveSlot(7, -1), 1);
  CloseSaveFile();
  const CSaveFileImage saved = Image();
  const std::vector<uint8_t> empty = saved.GetEntry(7);
  ASSERT_EQ(U32At(empty, empty.size() - 4), 0u);

  struct Case {
    const char* what;
    uint8_t staleFill;  // 0: the older log block as it was left
    bool loads;
  };
  for (const Case& c : {Case{"older log block behind", 0, true},
                        Case{"no log block behind the empty size word", 0xEE, false}}) {
    SCOPED_TRACE(c.what);
    CSaveFileImage image = saved;
    image.m_directory[7] = {};
    std::vector<uint8_t> entry = saved.GetEntry(3);
    std::copy(empty.begin(), empty.end(), entry.begin());
    if (c.staleFill) std::fill(entry.begin() + long(empty.size()), entry.end(), c.staleFill);
    std::copy(entry.begin(), entry.end(), image.m_data.begin() + (image.m_directory[3].offset - 7440));
    ASSERT_TRUE(image.WriteToFile(Path()));
    OpenSaveFile();
    Engine().GetVars()->Set(1, 0);
    Engine().m_loadedVramLog = {1, 2, 3};
    EXPECT_EQ(m_saves->LoadSlot(3), c.loads);
    EXPECT_EQ(Engine().GetVars()->Get(1), c.loads ? 42 : 0);
    EXPECT_EQ(Engine().m_loadedVramLog.empty(), c.loads);
    if (c.loads) {
      EXPECT_EQ(m_host.m_imageName, "EV09");
      EXPECT_STREQ(m_host.m_sound->GetSoundState().musicIntro, "OP_A");
    }
    CloseSaveFile();
  }
}

TEST_F(SavesTest, SlotsOutsideTheGameSlotsAreNeitherSavedNorLoaded) {
  SetSmallState();
  EXPECT_EQ(m_saves->SaveSlot(60, -1), 0);
  EXPECT_EQ(m_saves->SaveSlot(-1, -1), 0);
  EXPECT_EQ(m_host.Messages(), "");  // no message for those
  EXPECT_EQ(FileBytes().size(), 7440u);
  EXPECT_FALSE(m_saves->LoadSlot(5));
  EXPECT_FALSE(m_saves->LoadSlot(60));
  EXPECT_EQ(m_host.Messages(), "セーブデータがありません。|セーブデータがありません。");
  EXPECT_NE(Engine().GetScenarioName(), "LOAD.qsx");
}

TEST_F(SavesTest, LatestSlotIsTheNewestNormalSlotAndTiesKeepTheLowerOne) {
  struct Save {
    int32_t slot;
    SaveTime time;
  };
  const SaveTime noon{2024, 5, 3, 17, 12, 0, 0, 0};
  const SaveTime noonLaterMs{2024, 5, 3, 17, 12, 0, 0, 999};  // milliseconds are not compared
  const SaveTime noonAndASecond{2024, 5, 3, 17, 12, 0, 1, 0};
  const SaveTime nextDay{2024, 5, 4, 18, 0, 0, 0, 0};
  const struct {
    const char* what;
    std::vector<Save> saves;
    int32_t latest;
  } cases[] = {
      {"no slot", {}, -1},
      {"same second", {{9, noon}, {4, noonLaterMs}}, 4},
      {"later second wins", {{4, noon}, {9, noonAndASecond}}, 9},
      {"later day wins over hour", {{2, nextDay}, {3, {2024, 5, 3, 17, 23, 59, 59, 0}}}, 2},
      {"quick slots never count", {{1, noon}, {50, nextDay}, {59, nextDay}}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CloseSaveFile();
    std::remove(Path().c_str());
    OpenSaveFile();
    for (const Save& s : c.saves) {
      m_host.m_time = s.time;
      ASSERT_EQ(m_saves->SaveSlot(s.slot, -1), 1);
    }
    EXPECT_EQ(m_saves->FindLatestSaveSlot(), c.latest);
    m_saves->StoreLatestSlot(20);
    EXPECT_EQ(Engine().GetVars()->Get(20), c.latest);
  }
  // A slot whose time lies beyond the end of the file is passed over.
  CloseSaveFile();
  CSaveFileImage image = Image();
  image.m_directory[10] = {uint32_t(image.Encode().size()) - 8, 16, 13, {}};
  ASSERT_TRUE(image.WriteToFile(Path()));
  OpenSaveFile();
  m_host.m_time = nextDay;
  EXPECT_EQ(m_saves->FindLatestSaveSlot(), 1);
}

TEST_F(SavesTest, SlotQueriesAnswerFromTheRecordOrTheRunningGame) {
  SetSmallState();
  ASSERT_EQ(m_saves->SaveSlot(5, -1), 1);
  const uint32_t at = m_file->m_directory[5].offset;
  const struct {
    int32_t slot, kind;
    uint32_t offset;
  } fields[] = {
      {5, 1, at},         {5, 2, at},          {5, 3, at + 28280}, {5, 4, at + 16},
      {5, 6, at + 28440}, {5, 7, at + 28442},  {5, 5, 0},          {5, 0, 0},
      {6, 1, 0},          {60, 1, 0},          {-1, 3, 0},
  };
  for (const auto& f : fields)
    EXPECT_EQ(m_saves->GetSlotFieldOffset(f.slot, f.kind), f.offset)
        << "slot " << f.slot << " kind " << f.kind;

  Engine().SetSaveTitle("next");
  uint8_t texts[160];
  ASSERT_TRUE(m_saves->ReadSlotText(5, texts));
  EXPECT_STREQ(reinterpret_cast<char*>(texts), SjisText("第一章"));
  ASSERT_TRUE(m_saves->ReadSlotText(-1, texts));
  EXPECT_STREQ(reinterpret_cast<char*>(texts), "next");
  EXPECT_FALSE(m_saves->ReadSlotText(6, texts));
  EXPECT_FALSE(m_saves->ReadSlotText(5, nullptr));

  SaveTime t;
  ASSERT_TRUE(m_saves->ReadSlotTime(5, &t));
  EXPECT_EQ(t.year, 2024);
  EXPECT_EQ(t.milliseconds, 250);
  m_host.m_time.hour = 23;
  ASSERT_TRUE(m_saves->ReadSlotTime(-1, &t));
  EXPECT_EQ(t.hour, 23);
  EXPECT_FALSE(m_saves->ReadSlotTime(6, &t));
  EXPECT_TRUE(m_saves->SaveSlotExists(5));
  EXPECT_FALSE(m_saves->SaveSlotExists(60));
}

TEST_F(SavesTest, SaveTextsKeepTheirFirst79Bytes) {
  const std::string longText(200, 'x');
  Engine().SetSaveTitle(longText.c_str());
  EXPECT_FALSE(Engine().SetSaveSubtitle(nullptr));
  EXPECT_TRUE(Engine().SetSaveSubtitle("sub"));
  uint8_t texts[160];
  Engine().GetSaveText(texts);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(texts)), std::string(79, 'x'));
  EXPECT_STREQ(reinterpret_cast<char*>(texts + 80), "sub");
}

TEST_F(SavesTest, CopiesFromSlotsStopAtTheEndsOfTheirArrays) {
  SetSmallState();  // 16 flags: 0 and 9 set; variables 1, -2, 0x12345678
  ASSERT_EQ(m_saves->SaveSlot(58, -1), 1);
  ASSERT_EQ(m_saves->SaveSlot(2, -1), 1);
  Engine().GetFlags()->Resize(2048);
  Engine().GetFlags()->SetRange(0, 2047, 0);
  Engine().GetVars()->Resize(2048);
  Engine().GetVars()->Fill(0, 2048, 0);
  // The counts of the saved records are the small ones: copy with a program of those counts.
  Engine().GetFlags()->Resize(16);
  Engine().GetVars()->Resize(3);

  m_saves->CopyFlagsFromSlot(4, 2, 8, 4, 0);  // stored bits 8-11 to flags 4-7
  EXPECT_FALSE(Engine().GetFlags()->GetBit(4));
  EXPECT_TRUE(Engine().GetFlags()->GetBit(5));
  m_saves->CopyFlagsFromSlot(0, 2, 9, 10, 1);  // into variables 0-2, then the variables end
  EXPECT_EQ(Engine().GetVars()->Get(0), 1);
  EXPECT_EQ(Engine().GetVars()->Get(1), 0);
  m_saves->CopyVariablesFromSlot(1, 2, 1, 5);  // stored 1-2 to 1-2, then the stored ones end
  EXPECT_EQ(Engine().GetVars()->Get(1), -2);
  EXPECT_EQ(Engine().GetVars()->Get(2), 0x12345678);
  Engine().GetVars()->Set(0, 5);
  m_saves->CopyVariablesFromSlot(0, 9, 0, 1);  // an absent slot changes nothing
  EXPECT_EQ(Engine().GetVars()->Get(0), 5);

  Engine().GetFlags()->Resize(2048);
  m_saves->CopySlotPresence(100, 58, 5, 0);  // slots 58, 59, then the slots end
  EXPECT_TRUE(Engine().GetFlags()->GetBit(100));
  EXPECT_FALSE(Engine().GetFlags()->GetBit(101));
  Engine().GetFlags()->SetBit(102, 1);
  m_saves->CopySlotPresence(100, 58, 5, 0);
  EXPECT_TRUE(Engine().GetFlags()->GetBit(102));  // never reached
  m_saves->CopySlotPresence(1, 1, 2, 1);  // slots 1 and 2 into variables 1 and 2
  EXPECT_EQ(Engine().GetVars()->Get(1), 0);
  EXPECT_EQ(Engine().GetVars()->Get(2), 1);
}

}  // namespace
