// The saved-games opcodes on a real save file: ops 72-74 and 56/57 with their stored ranges,
// op 239's save, load and copies, op 111's thumbnails, and the stored counts and read marks
// that the engine takes from the file when it starts.
#include <gtest/gtest.h>

#include "SavesFixture.h"

namespace {

TEST_F(SavesTest, SystemAreaOpcodesStoreAndLoadRanges) {
  // Op 72 (2048, 512); flags 10, 12 and 14; op 73 (100, 10, 5, 0); op 74 (100, 20, 5, 0).
  Run("72 u16:2048 u16:512\n49 u16:10 u8:1\n49 u16:12 u8:1\n49 u16:14 u8:1\n"
      "73 v:100 v:10 v:5 u8:0\n74 v:100 v:20 v:5 u8:0");
  EXPECT_FALSE(Engine().IsStopped()) << m_scripts.m_messages.size();
  EXPECT_EQ(Engine().m_storedFlagCount, 2048);
  EXPECT_EQ(Engine().m_storedVariableCount, 512);
  for (int f = 20; f < 25; ++f) EXPECT_EQ(Engine().GetFlags()->GetBit(f), f % 2 == 0) << f;
  const std::vector<uint8_t> stored = Image().GetEntry(60);
  EXPECT_EQ(stored[4 + 12], 0x50);
  EXPECT_EQ(stored[4 + 13], 0x01);
}

TEST_F(SavesTest, FlagRangeOpcodesClearWithoutAnEntryAndComeBackWithOne) {
  Run("49 u16:3 u8:1\n57 u16:0 u16:7");  // no entry 60: flags 0-7 cleared
  EXPECT_FALSE(Engine().GetFlags()->GetBit(3));
  m_engine = std::make_unique<CScriptEngine>(&m_scripts);
  m_saves = std::make_unique<CGameSaves>(*m_file, Engine(), m_host);
  m_scripts.m_saves = m_saves.get();
  Run("49 u16:5 u8:1\n56 u16:0 u16:15\n49 u16:5 u8:0\n57 u16:0 u16:15");
  EXPECT_TRUE(Engine().GetFlags()->GetBit(5));
  EXPECT_EQ(Image().GetEntry(60), (std::vector<uint8_t>{16, 0, 0, 0, 0x20, 0}));
}

TEST_F(SavesTest, TheEngineTakesStoredCountsAndReadMarksFromTheFileAtStart) {
  m_saves->AllocSystemArea(300, 40);
  ASSERT_TRUE(Engine().GetReadSets()->Select("START.qsx", 64));
  Engine().GetReadSets()->SetCurrentBit(9);
  ASSERT_EQ(m_saves->SaveReadFlags(), 1);
  // A new run: counts from entries 60 and 61, marks from entry 63.
  m_engine = std::make_unique<CScriptEngine>(&m_scripts);
  m_saves = std::make_unique<CGameSaves>(*m_file, Engine(), m_host);
  m_scripts.m_saves = m_saves.get();
  Run("20");  // any instruction
  EXPECT_EQ(Engine().m_storedFlagCount, 300);
  EXPECT_EQ(Engine().m_storedVariableCount, 40);
  ASSERT_EQ(Engine().GetReadSets()->GetCount(), 1u);
  EXPECT_TRUE(Engine().GetReadSets()->GetSet(0)->bits[1] & 0x02);
}

TEST_F(SavesTest, SaveLoadOpcodeSavesLoadsAndCopies) {
  SetSmallState();
  Engine().GetFlags()->Resize(2048);
  Engine().GetVars()->Resize(2048);
  // Save slot 58 with variable 7 = 70, then change it and load the slot back.
  Run("65 u16:7 v:70\n239 u8:1 v:58 v:-1\n65 u16:7 v:1\n239 u8:2 v:58\n65 u16:8 v:8");
  EXPECT_EQ(m_host.m_thumbnailSlots, std::vector<int32_t>{-1});
  EXPECT_EQ(Engine().GetScenarioName(), "LOAD.qsx");
  EXPECT_EQ(Engine().GetVars()->Get(7), 70);
  EXPECT_EQ(Engine().GetVars()->Get(8), 0);  // the old scenario did not go on
  EXPECT_EQ(Engine().GetState(), 255);

  // Kind 2 (first 100, slot 58, count 5, mode 0): flags 100 and 101 for slots 58 and 59.
  Engine().GetFlags()->SetBit(102, 1);
  AddScenario("START", "239 u8:3 u8:2 v:100 v:58 v:5 v:0\n239 u8:3 u8:3 v:9\n"
              "239 u8:3 u8:1 v:20 v:58 v:7 v:1\n239 u8:4 v:1 v:2\n255");
  Engine().Restart("START");
  for (int pass = 0; pass < 20 && Engine().GetState() != 255; ++pass)
    if (Engine().OnIdleWait(0)) Engine().Step();
  EXPECT_TRUE(Engine().GetFlags()->GetBit(100));
  EXPECT_FALSE(Engine().GetFlags()->GetBit(101));
  EXPECT_TRUE(Engine().GetFlags()->GetBit(102));
  EXPECT_EQ(Engine().GetVars()->Get(9), -1);  // slot 58 is a quick slot: never the latest
  EXPECT_EQ(Engine().GetVars()->Get(20), 70);
  EXPECT_FALSE(Engine().IsStopped());
}

TEST_F(SavesTest, StoringAQuestionsAnswerEndsTheInstruction) {
  Engine().m_inputResultVariable = 12;
  Engine().m_state = 179;
  Engine().StoreInputResult(1);
  EXPECT_EQ(Engine().GetVars()->Get(12), 1);
  EXPECT_EQ(Engine().GetState(), CScriptEngine::kStateReady);
}

}  // namespace
