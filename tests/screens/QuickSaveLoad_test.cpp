// Quick save and quick load: the slot each picks among the quick slots, F3 and F4 with the
// conditions that refuse them, with and without the confirm screen.
#include <algorithm>

#include "screens/ConfirmScreen.h"
#include "screens/QuickSaveLoad.h"
#include "tests/screens/EngineScreens.h"

namespace {

using namespace engine_screens;
using namespace screen_pictures;
using M = CSystemScreenManager;
using Calls = std::vector<std::string>;

// Builds a stamp whose third field stays 0, so no case below can depend on that field. Order is
// decided by the date, the time and the milliseconds alone.
SlotSaveTime At(uint16_t year, uint16_t month, uint16_t day, uint16_t h, uint16_t m, uint16_t s,
                uint16_t ms) {
  return {year, month, 0, day, h, m, s, ms};
}

TEST(PickQuickSlot, PicksTheFirstEmptyThenTheOldestForSavingAndTheNewestForLoading) {
  const SlotSaveTime base = At(2026, 5, 10, 12, 30, 15, 500);
  struct Case {
    const char* what;
    std::vector<std::pair<int32_t, SlotSaveTime>> slots;
    int32_t save, load;
  };
  // Fills all ten quick slots with the same stamp, then replaces the listed ones. The index is
  // slot minus 50, so a change must name a slot from 50 to 59; anything else would index outside
  // the vector.
  auto all = [&](std::vector<std::pair<int32_t, SlotSaveTime>> changes) {
    std::vector<std::pair<int32_t, SlotSaveTime>> v;
    for (int32_t s = 50; s < 60; ++s) v.push_back({s, base});
    for (auto& c : changes) v[size_t(c.first - 50)].second = c.second;
    return v;
  };
  std::vector<std::pair<int32_t, SlotSaveTime>> latest;
  for (int32_t s = 50; s < 60; ++s) latest.push_back({s, At(65535, 255, 255, 65535, 255, 255, 0)});
  // Saving prefers an empty slot to the oldest one: with only 51 used it takes 50. Equal stamps go
  // to the lowest number in both directions, so slots 56 and 53 with the same newest stamp give
  // 53. The date is compared before the time: 9 May 23:59:59.999 is older than 10 May 12:30, so
  // saving takes 57 while loading falls back to 50 among the nine equal ones.
  const Case cases[] = {
      {"none", {}, 50, -1},
      {"50-52 used", {{50, base}, {51, base}, {52, At(2026, 5, 11, 0, 0, 0, 0)}}, 53, 52},
      {"a gap", {{51, base}}, 50, 51},
      {"normal slots are not quick slots", {{0, base}, {49, base}}, 50, -1},
      {"all equal", all({}), 50, 50},
      {"earliest date", all({{57, At(2026, 5, 9, 23, 59, 59, 999)}}), 57, 50},
      {"earliest time", all({{54, At(2026, 5, 10, 12, 30, 14, 999)}}), 54, 50},
      {"smaller ms", all({{58, At(2026, 5, 10, 12, 30, 15, 499)}}), 58, 50},
      {"month before day", all({{52, At(2026, 4, 30, 23, 0, 0, 0)}, {53, At(2026, 6, 1, 0, 0, 0, 0)}}), 52, 53},
      {"newest by ms", all({{55, At(2026, 5, 10, 12, 30, 15, 501)}}), 50, 55},
      {"two newest in one ms", all({{56, At(2027, 1, 1, 0, 0, 0, 0)}, {53, At(2027, 1, 1, 0, 0, 0, 0)}}), 50, 53},
      // Damaged stamps with every key bit set are still slots: saving overwrites the first.
      {"every stamp at the latest keys", latest, 50, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CScreenFakeSaves saves;
    for (auto& s : c.slots) saves.m_slots[s.first].time = s.second;
    EXPECT_EQ(PickQuickSlot(saves, kPickForSave), c.save);
    EXPECT_EQ(PickQuickSlot(saves, kPickForLoad), c.load);
    // The query has to agree with the load pick, which is -1 when no quick slot is used.
    EXPECT_EQ(HasQuickSave(saves), c.load != -1);
    // A mode that is neither saving nor loading picks nothing, whether the slots are empty or
    // full.
    EXPECT_EQ(PickQuickSlot(saves, 2), -1);
  }
}

class QuickSaveLoadTest : public EngineScreensTest {
 public:
  // Slots 50, 51 and 52 are stamped 10:00:00, 10:00:01 and 10:00:02. The next save therefore goes
  // to the empty 53 and a load takes 52, the numbers the tests below expect. Confirmation starts
  // off; a test that wants the question turns it on.
  QuickSaveLoadTest() {
    m_host.m_quickConfirm = false;
    for (int32_t s = 50; s < 53; ++s) m_saves.m_slots[s].time = At(2026, 1, 1, 10, 0, s - 50, 0);
    m_saves.m_slots[51].thumbnail.assign(112 * 84 * 3, 0x40);
  }
  int32_t Count(const Calls& calls, const std::string& what) const {
    return int32_t(std::count(calls.begin(), calls.end(), what));
  }
  // Answers the open question with the key once it shows, and closes it.
  void Answer(uint32_t vk) {
    // The first frame lets the question open so that it takes the key. After the answer one frame
    // runs the closing and the next gives the game back, hence 2.
    Tick();
    Key(vk);
    EXPECT_EQ(TicksUntilClosed(), 2);
  }
};

TEST_F(QuickSaveLoadTest, F3SavesIntoTheNextQuickSlotAtOnceWithoutConfirmation) {
  // The base fixture's Create has already read every thumbnail. Clearing the list leaves just the
  // read caused by the save, which must be the slot written and no other.
  m_saves.m_thumbnailReads.clear();
  ASSERT_TRUE(QuickSaveFromKey(*m_manager));
  EXPECT_EQ(m_saves.m_calls, (Calls{"capture sound", "save 53"}));
  EXPECT_EQ(m_saves.m_thumbnailReads, std::vector<int32_t>{53});
  EXPECT_EQ(Count(m_host.m_calls, "pause 40"), 1);
  EXPECT_EQ(CountEffects("TITLE01"), 1);
  EXPECT_FALSE(m_manager->IsAnyScreenActive());
}

TEST_F(QuickSaveLoadTest, F3WithConfirmationSavesWhenTheNoticeClosesAboutTwoSecondsLater) {
  m_host.m_quickConfirm = true;
  ASSERT_TRUE(QuickSaveFromKey(*m_manager));
  ASSERT_TRUE(m_manager->IsScreenActive(M::kConfirm));
  EXPECT_EQ(m_manager->GetScreen(M::kConfirm)->m_type, CConfirmScreen::kTypeNotice);
  // A second F3 while the notice shows does nothing.
  EXPECT_FALSE(QuickSaveFromKey(*m_manager));
  // Frames are 17 ms long, so the loop ends after 112 of them, at 1904 ms, with the notice still
  // open and nothing saved. TicksUntilClosed then allows 10 more frames, which puts the closing no
  // later than 2074 ms.
  const uint32_t opened = m_host.m_now;
  while (m_host.m_now - opened < 1900) ASSERT_TRUE(Tick());
  EXPECT_TRUE(m_saves.m_calls.empty());
  EXPECT_GT(TicksUntilClosed(), 0);
  EXPECT_EQ(m_saves.m_calls, (Calls{"capture sound", "save 53"}));
  // The voice stops when the notice answers.
  EXPECT_EQ(Count(m_host.m_calls, "stop voice"), 1);
}

TEST_F(QuickSaveLoadTest, F3AndF4AreRefusedByTheirConditions) {
  struct Case {
    const char* what;
    void (*set)(QuickSaveLoadTest&);
    bool save, load;
  };
  // The save permission affects F3 alone. The load permission, the script switch and a missing
  // quick save affect F4 alone. A running movie or an open confirm screen refuses both keys.
  const Case cases[] = {
      {"allowed", [](QuickSaveLoadTest&) {}, true, true},
      {"saving not allowed", [](QuickSaveLoadTest& t) { t.m_host.m_saveAllowed = 0; }, false, true},
      {"loading not allowed", [](QuickSaveLoadTest& t) { t.m_host.m_loadAllowed = 0; }, true, false},
      {"script switch off", [](QuickSaveLoadTest& t) { t.m_host.m_saveLoadSwitch = false; }, true, false},
      {"no quick save", [](QuickSaveLoadTest& t) { t.m_saves.m_slots.clear(); }, true, false},
      {"a movie runs", [](QuickSaveLoadTest& t) { t.m_movie.m_idle = false; }, false, false},
      {"the confirm screen is open", [](QuickSaveLoadTest& t) { t.OpenQuestion(0); }, false, false},
  };
  // Kept because the cases change the slots: one clears them, and an F3 that acts writes a new
  // one. Each run starts again from this copy.
  const auto slots = m_saves.m_slots;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (bool load : {false, true}) {
      // Everything allowed again, nothing open, then the case's one condition.
      m_host.m_saveAllowed = m_host.m_loadAllowed = 1;
      m_host.m_saveLoadSwitch = true;
      m_movie.m_idle = true;
      m_saves.m_slots = slots;
      m_manager->ResetScreen(M::kConfirm);
      while (Tick()) {
      }
      // The condition is set after the loop has emptied the screen stack, otherwise the question
      // opened by the last case would be closed again. The logs are cleared after it, so that they
      // hold what the key did and not what the setup did.
      c.set(*this);
      m_saves.m_calls.clear();
      m_sound.m_effects.clear();
      const bool acted = load ? QuickLoadFromKey(*m_manager) : QuickSaveFromKey(*m_manager);
      EXPECT_EQ(acted, load ? c.load : c.save) << (load ? "F4" : "F3");
      if (!acted) {
        EXPECT_TRUE(m_saves.m_calls.empty());
        EXPECT_EQ(CountEffects("TITLE01"), 0);
      }
    }
  }
}

TEST_F(QuickSaveLoadTest, F4LoadsTheNewestQuickSlotAtOnceAndTellsTheScreens) {
  ASSERT_TRUE(QuickLoadFromKey(*m_manager));
  EXPECT_EQ(m_saves.m_calls, Calls{"load 52"});
  EXPECT_EQ(m_host.m_loadAllowed, 0);
  EXPECT_EQ(m_host.m_saveAllowed, 0);
  EXPECT_EQ(CountEffects("TITLE01"), 1);
  // A failed load still notifies, and nothing else happens.
  m_host.m_loadAllowed = 1;
  // Just the load permission was given back, as F4 does not depend on the save permission. The key
  // still answers true on a failed load: the result says that it acted, not that a game was
  // loaded.
  m_saves.m_loadFails = true;
  ASSERT_TRUE(QuickLoadFromKey(*m_manager));
  EXPECT_EQ(m_saves.m_calls, (Calls{"load 52", "load 52"}));
}

TEST_F(QuickSaveLoadTest, F4WithConfirmationAsksAndNoKeepsTheGameAndItsClick) {
  m_host.m_quickConfirm = true;
  ASSERT_TRUE(QuickLoadFromKey(*m_manager));
  ASSERT_TRUE(m_manager->IsScreenActive(M::kConfirm));
  EXPECT_EQ(m_manager->GetScreen(M::kConfirm)->m_type, CConfirmScreen::kTypeQuickLoad);
  Tick();
  EXPECT_EQ(Shown({kConfirmPanel.left + 5, kConfirmPanel.top + 5}), PanelShown(4));
  Key(VK_ESCAPE);
  EXPECT_EQ(TicksUntilClosed(), 2);
  EXPECT_TRUE(m_saves.m_calls.empty());
  EXPECT_EQ(m_host.m_loadAllowed, 1);
  EXPECT_EQ(m_host.m_saveAllowed, 1);
  // The host's log is not cleared in this test. The count is still 1 after the second question,
  // which shows that the wait belongs to the answer no and that yes adds none.
  EXPECT_EQ(Count(m_host.m_calls, "wait for release"), 1);

  ASSERT_TRUE(QuickLoadFromKey(*m_manager));
  Answer(VK_RETURN);
  EXPECT_EQ(m_saves.m_calls, Calls{"load 52"});
  EXPECT_EQ(m_host.m_loadAllowed, 0);
  EXPECT_EQ(m_host.m_saveAllowed, 0);
  EXPECT_EQ(Count(m_host.m_calls, "wait for release"), 1);
}

TEST_F(QuickSaveLoadTest, TheCallbacksDoNothingWithoutTheManager) {
  EXPECT_EQ(QuickSaveConfirmCallback(1, nullptr), 1);
  EXPECT_EQ(QuickLoadConfirmCallback(1, nullptr), 1);
  EXPECT_EQ(QuickLoadConfirmCallback(0, nullptr), 1);
  // Answer 0 means no, so nothing is saved even with a manager. The callbacks answer 1 in each of
  // these calls, whatever was chosen.
  EXPECT_EQ(QuickSaveConfirmCallback(0, m_manager.get()), 1);
  EXPECT_TRUE(m_saves.m_calls.empty());
}

TEST_F(QuickSaveLoadTest, TheTenthQuickSaveFillsTheRingAndTheNextOverwritesTheOldest) {
  m_saves.m_slots.clear();
  // Calls the save directly, past the key's conditions and the question. Ten saves fill 50 to 59;
  // the eleventh and twelfth find no empty slot and replace the oldest, 50 and then 51. The newest
  // save is therefore in 51.
  for (int32_t i = 0; i < 12; ++i) QuickSave(*m_manager);
  Calls saves;
  // Keeps the slot writes and drops the other calls a save logs, such as the sound capture.
  for (const std::string& c : m_saves.m_calls)
    if (c.rfind("save ", 0) == 0) saves.push_back(c);
  Calls expected;
  for (int32_t s : {50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 50, 51}) expected.push_back("save " + std::to_string(s));
  EXPECT_EQ(saves, expected);
  EXPECT_EQ(PickQuickSlot(m_saves, kPickForLoad), 51);
}

}  // namespace
