// The save and load screens over the screen manager with fake services: the page shown first,
// the newest mark, the text lines of a slot, page changes by tab, key and wheel, the yes/no
// panel, saving (the mark moves) and loading (the screens close).
#include <gtest/gtest.h>

#include <cstring>

#include "screens/LoadScreen.h"
#include "screens/SaveScreen.h"
#include "screens/SystemScreenManager.h"
#include "tests/support/ScreenManagerRig.h"

namespace {

using M = CSystemScreenManager;
namespace SP = SlotPictures;

constexpr uint32_t kGamePicture = 0x112233;
constexpr uint32_t kVkEscape = 27, kVkPageUp = 33, kVkPageDown = 34;

SurfacePoint Inside(const SurfaceRect& r) { return {r.left + 5, r.top + 5}; }
// A part of the button picture drawn over a background.
uint32_t Over(uint32_t part, uint32_t background) { return ScreenOver(SlotPictures::PartColour(part), background); }
// Where the newest mark shows on a row.
SurfacePoint MarkAt(int32_t row) { return {SlotPictures::RowRect(row).left + 155, SlotPictures::RowRect(row).top + 10}; }
constexpr SurfacePoint kNowhere{795, 595};

std::vector<uint8_t> Thumbnail(uint32_t rgb) {
  std::vector<uint8_t> t(112 * 84 * 3);
  for (size_t i = 0; i < t.size(); i += 3) {
    t[i] = rgb & 0xFF;
    t[i + 1] = (rgb >> 8) & 0xFF;
    t[i + 2] = (rgb >> 16) & 0xFF;
  }
  return t;
}

std::vector<uint8_t> Texts(const std::string& first, const std::string& second) {
  std::vector<uint8_t> t(kSlotTextsSize, 0);
  std::memcpy(t.data(), first.data(), std::min<size_t>(first.size(), 79));
  std::memcpy(t.data() + 80, second.data(), std::min<size_t>(second.size(), 79));
  return t;
}

class SlotScreensTest : public ::testing::Test, protected CScreenManagerRig {
 protected:
  SlotScreensTest() {
    static const ScreenPictureFiles files = [] {
      ScreenPictureFiles f;
      AddSlotScreenPictures(f);
      return f;
    }();
    AddFiles(files);
    m_display.m_captureColour = kGamePicture;
    m_display.m_vram[0] = &m_vram0;
    m_vram0.Create32Bit(800, 600);
    m_vram0.Fill(0x44, 0x55, 0x66, 0);
  }

  void AddSlot(int32_t slot, uint32_t thumb, const std::string& second = "text",
               const std::string& first = "title") {
    CScreenFakeSaves::Slot s;
    s.time.year = 2026;
    s.time.month = 12;
    s.time.day = 19;
    s.time.hour = 6;
    s.time.minute = 7;
    s.time.second = 8;
    s.texts = Texts(first, second);
    s.thumbnail = Thumbnail(thumb);
    m_saves.m_slots[slot] = s;
  }

  CSlotScreen& Open(int32_t place) {
    EXPECT_TRUE(m_manager->Create());
    EXPECT_TRUE(place == M::kSave ? m_manager->OpenSave() : m_manager->OpenLoad());
    EXPECT_TRUE(m_manager->Tick(m_now += 17));  // opening
    auto* s = dynamic_cast<CSlotScreen*>(m_manager->GetScreen(place));
    EXPECT_EQ(s->m_phase, CSystemScreen::kPhaseRunning);
    return *s;
  }

  CDibSurface m_vram0;
};

TEST(SlotTextLines, ALineEndsAtAnEarlyLineFeedOrAfter26Bytes) {
  struct Case {
    const char* text;
    std::vector<size_t> lengths;  // of the first three lines
  };
  const std::string sixty(60, 'a');
  const std::string lfAt26 = std::string(26, 'b') + "\nccc";
  const Case cases[] = {
      {"0123456789\nabcdef", {10, 6, 0}},
      {sixty.c_str(), {26, 26, 8}},
      {"\nabc", {4, 0, 0}},  // a line feed at the very start ends nothing
      {lfAt26.c_str(), {26, 4, 0}},
      {"", {0, 0, 0}},
  };
  for (const Case& c : cases) {
    char buf[80] = {};
    std::memcpy(buf, c.text, std::strlen(c.text));
    size_t pos = 0;
    for (size_t line = 0; line < 3; ++line) {
      size_t next = 0;
      const size_t n = CutSlotTextLine(buf, sizeof buf, pos, next);
      EXPECT_EQ(strnlen(buf + pos, n), c.lengths[line]) << c.text << " line " << line;
      pos = next;
    }
  }
}

TEST_F(SlotScreensTest, TheSlotRowShowsItsTextsByScreenType) {
  AddSlot(0, 0x808080, std::string(30, 'x') + "\nsecond", "first title");
  {
    Open(M::kLoad);
    const auto& t = m_display.m_texts;
    // The date, then every line twice (shade, then text).
    ASSERT_GE(t.size(), 6u);
    EXPECT_EQ(t[0], "26/12/19 06:07:08");
    EXPECT_EQ(t[2], std::string(26, 'x'));
    EXPECT_EQ(t[4], "xxxx");
    EXPECT_EQ(t[6], "second");
  }
  // Type 6 shows the first text above two lines of the second.
  Rebuild();
  m_display.m_texts.clear();
  ASSERT_TRUE(m_manager->Create());
  m_manager->SetScreenType(M::kLoad, 6);
  ASSERT_TRUE(m_manager->OpenLoad());
  m_manager->Tick(m_now += 17);
  const auto& t = m_display.m_texts;
  ASSERT_EQ(t.size(), 8u);
  EXPECT_EQ(t[2], "first title");
  EXPECT_EQ(t[4], std::string(26, 'x'));
  EXPECT_EQ(t[6], "xxxx");
}

TEST_F(SlotScreensTest, LoadOpensOnTheNewestSlotsPageWithThumbnailsAndTheMark) {
  AddSlot(3, 0x808000);
  AddSlot(23, 0x008080);
  AddSlot(27, 0x800080);
  m_saves.m_latest = 23;
  CSlotScreen& s = Open(M::kLoad);
  EXPECT_EQ(s.m_page, 2);
  const SurfaceRect r3 = SP::RowRect(3), r7 = SP::RowRect(7);
  EXPECT_EQ(Shown({r3.left + 30, r3.top + 14}), 0x008080u);
  EXPECT_EQ(Shown({r7.left + 30, r7.top + 14}), 0x800080u);
  // The newest mark lies over slot 23's row only.
  EXPECT_EQ(Shown(MarkAt(3)), Over(25, SP::kLoadBackground));
  EXPECT_EQ(Shown(MarkAt(7)), SP::kLoadBackground);
  // Empty rows show only the background and cannot be chosen.
  EXPECT_EQ(Shown({SP::RowRect(0).left + 30, SP::RowRect(0).top + 14}), SP::kLoadBackground);
  EXPECT_EQ(s.ValidateButton(0), kNoButton);
  EXPECT_EQ(s.ValidateButton(3), 3);
}

TEST_F(SlotScreensTest, WithNoSaveOnlyTheOtherTabsAndBackReact) {
  CSlotScreen& s = Open(M::kLoad);
  EXPECT_EQ(s.m_page, 0);
  for (int32_t b = 0; b < 10; ++b) EXPECT_EQ(s.ValidateButton(b), kNoButton) << b;
  EXPECT_EQ(s.ValidateButton(10), kNoButton);  // the page shown
  for (int32_t b : {11, 12, 13, 14, 15, 16}) EXPECT_EQ(s.ValidateButton(b), b) << b;
  // Clicking an empty slot opens nothing.
  Click(Inside(SP::RowRect(2)));
  EXPECT_EQ(s.m_mode, CSlotScreen::kModePage);
}

TEST_F(SlotScreensTest, TheShownPagesTabCannotBeChosen) {
  CSlotScreen& s = Open(M::kLoad);
  for (int32_t page = 0; page < 6; ++page) {
    s.OnActivate(s.TabOfPage(page));
    ASSERT_EQ(s.m_page, page);
    const size_t fades = m_display.m_crossfades.size();
    EXPECT_EQ(s.ValidateButton(s.TabOfPage(page)), kNoButton);
    s.OnActivate(s.TabOfPage(page));
    EXPECT_EQ(m_display.m_crossfades.size(), fades) << page;
    // It keeps its pressed picture whatever is asked.
    s.DrawButtonNormal(s.TabOfPage(page), false);
    EXPECT_EQ(Shown(Inside(SP::TabRect(page))), Over(page < 5 ? 3 * page + 3 : 30, SP::kLoadBackground));
  }
}

TEST_F(SlotScreensTest, PageKeysAndTheWheelWrapAroundThePages) {
  struct Case {
    int32_t place;
    int32_t from;
    const char* input;
    int32_t to;
  };
  const Case cases[] = {
      {M::kLoad, 4, "pgdn", 5}, {M::kLoad, 5, "pgdn", 0},  {M::kLoad, 0, "pgup", 5},
      {M::kLoad, 5, "wheel-", 0}, {M::kLoad, 0, "wheel+", 5}, {M::kLoad, 2, "wheel-", 3},
      {M::kSave, 4, "wheel-", 0}, {M::kSave, 0, "pgup", 4},  {M::kSave, 4, "pgdn", 0},
      {M::kSave, 0, "wheel+", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.place == M::kLoad ? "load " : "save ") + c.input + " from " +
                 std::to_string(c.from));
    Rebuild();
    CSlotScreen& s = Open(c.place);
    if (c.from != 0) s.OnActivate(s.TabOfPage(c.from));
    ASSERT_EQ(s.m_page, c.from);
    const std::string in = c.input;
    if (in == "pgdn" || in == "pgup") {
      const uint32_t vk = in == "pgdn" ? kVkPageDown : kVkPageUp;
      m_manager->OnKeyDown(vk, 1, 0);
      EXPECT_EQ(s.m_page, c.from);  // pages change on release
      m_manager->OnKeyUp(vk, 1, 0);
    } else {
      m_manager->OnMouseWheel(0, in == "wheel-" ? -120 : 120, {400, 590});
    }
    EXPECT_EQ(s.m_page, c.to);
  }
}

TEST_F(SlotScreensTest, LoadQuestionNoReturnsToThePageAndYesLoadsAndCloses) {
  AddSlot(12, 0x808000);
  m_saves.m_latest = 12;
  CSlotScreen& s = Open(M::kLoad);
  ASSERT_EQ(s.m_page, 1);
  const SurfacePoint row2 = Inside(SP::RowRect(2));
  Click(row2);
  EXPECT_EQ(s.m_mode, CSlotScreen::kModePanel);
  EXPECT_EQ(s.m_selectedSlot, 12);
  EXPECT_EQ(s.m_focus, CSlotScreen::kYes);
  EXPECT_EQ(m_display.m_crossfades.back().ms, 200);
  // The panel's mask values 0 and 1 are yes and no; the slot rows are gone.
  EXPECT_EQ(s.HitTest(Inside(SP::YesRect())), CSlotScreen::kYes);
  EXPECT_EQ(s.HitTest(Inside(SP::NoRect())), CSlotScreen::kNo);
  EXPECT_EQ(s.HitTest(row2), kNoButton);
  EXPECT_EQ(Shown({300, 300}), SP::kPanelColour);
  // The wheel and the page keys do nothing in the panel.
  m_manager->OnMouseWheel(0, -120, row2);
  Key(kVkPageDown);
  EXPECT_EQ(s.m_page, 1);
  EXPECT_EQ(s.m_mode, CSlotScreen::kModePanel);

  // No: the page as it was, the hover under the cursor.
  m_manager->OnMouseMove(0, Inside(SP::NoRect()));
  Click(Inside(SP::NoRect()));
  EXPECT_EQ(s.m_mode, CSlotScreen::kModePage);
  EXPECT_EQ(s.m_page, 1);
  EXPECT_TRUE(m_saves.m_calls.empty());

  // Yes loads the slot and closes without fading back; VRAM 0 receives the screen.
  Click(row2);
  Click(Inside(SP::YesRect()));
  EXPECT_EQ(m_saves.m_calls, std::vector<std::string>{"load 12"});
  EXPECT_EQ(m_game.m_calls, std::vector<std::string>{"allowed 0 0"});
  EXPECT_TRUE(m_manager->WasGameLoadedByLoadScreen());
  const size_t fades = m_display.m_crossfades.size();
  EXPECT_EQ(TicksUntilGivenBack(3), 2);  // closing, then popped
  EXPECT_EQ(m_display.m_crossfades.size(), fades);
  EXPECT_EQ(ScreenPixel(m_vram0, 10, 10), Shown({10, 10}));
}

TEST_F(SlotScreensTest, ALoadThatFailsGoesBackToThePageWithTheGameUntouched) {
  AddSlot(0, 0x808000);
  m_saves.m_loadFails = true;
  CSlotScreen& s = Open(M::kLoad);
  Click(Inside(SP::RowRect(0)));
  Click(Inside(SP::YesRect()));
  EXPECT_EQ(m_saves.m_calls, std::vector<std::string>{"load 0"});
  EXPECT_EQ(s.m_mode, CSlotScreen::kModePage);
  EXPECT_EQ(s.m_phase, CSystemScreen::kPhaseRunning);
  EXPECT_TRUE(m_game.m_calls.empty());  // permissions kept
  EXPECT_FALSE(m_manager->WasGameLoadedByLoadScreen());
  // Back closes with the game picture faded back.
  Key(kVkEscape);
  EXPECT_EQ(TicksUntilGivenBack(3), 2);  // closing, then popped
  EXPECT_EQ(m_display.m_crossfades.back().ms, 400);
  EXPECT_EQ(Shown({10, 10}), kGamePicture);
}

TEST_F(SlotScreensTest, EscAndTheRightButtonAnswerNoInThePanelAndCloseOnThePage) {
  AddSlot(0, 0x808000);
  CSlotScreen& s = Open(M::kSave);
  Click(Inside(SP::RowRect(0)));
  ASSERT_EQ(s.m_mode, CSlotScreen::kModePanel);
  Key(kVkEscape);
  EXPECT_EQ(s.m_mode, CSlotScreen::kModePage);
  Click(Inside(SP::RowRect(1)));
  m_manager->OnRButtonDown(2, {5, 5});
  EXPECT_EQ(s.m_mode, CSlotScreen::kModePage);
  EXPECT_EQ(s.m_phase, CSystemScreen::kPhaseRunning);
  EXPECT_TRUE(m_saves.m_calls.empty());
  m_manager->OnRButtonDown(2, {5, 5});
  EXPECT_EQ(s.m_phase, CSystemScreen::kPhaseClosing);
  EXPECT_EQ(m_sound.m_effects.back(), "TITLE02");
}

TEST_F(SlotScreensTest, SavingMovesTheNewestMarkAndRefreshesTheThumbnail) {
  AddSlot(3, 0x808000);
  AddSlot(-1, 0, "now", "next save");
  m_saves.m_latest = 3;
  m_saves.m_nextThumbnail = Thumbnail(0x00A0A0);
  CSlotScreen& s = Open(M::kSave);
  const SurfaceRect r3 = SP::RowRect(3), r5 = SP::RowRect(5);
  EXPECT_EQ(Shown(MarkAt(3)), Over(25, SP::kSaveBackground));
  // An empty slot asks with the save-here panel and the preview of the shown picture.
  Click(Inside(r5));
  ASSERT_EQ(s.m_mode, CSlotScreen::kModePanel);
  EXPECT_EQ(Shown({222 + 50, 202 + 40}), 0x445566u);
  m_saves.m_thumbnailReads.clear();
  Click(Inside(SP::YesRect()));
  EXPECT_EQ(m_saves.m_calls, std::vector<std::string>{"save 5"});
  EXPECT_EQ(m_saves.m_thumbnailReads, std::vector<int32_t>{5});
  EXPECT_EQ(s.m_mode, CSlotScreen::kModePage);
  EXPECT_EQ(s.m_latestSlot, 5);
  // The page shown again has the mark on the new row and the new thumbnail.
  m_manager->OnMouseMove(0, kNowhere);
  EXPECT_EQ(Shown(MarkAt(3)), SP::kSaveBackground);
  EXPECT_EQ(Shown(MarkAt(5)), Over(25, SP::kSaveBackground));
  EXPECT_EQ(Shown({r5.left + 30, r5.top + 14}), 0x00A0A0u);
  // Saving over slot 3 asks with the overwrite panel and the slot's own thumbnail.
  Click(Inside(r3));
  EXPECT_EQ(Shown({222 + 50, 202 + 40}), 0x808000u);
}

TEST_F(SlotScreensTest, ASaveThatFailsLeavesTheSlotAndTheMarkAsTheFileHasThem) {
  AddSlot(3, 0x808000);
  m_saves.m_latest = 3;
  m_saves.m_saveFails = true;
  CSlotScreen& s = Open(M::kSave);
  Click(Inside(SP::RowRect(5)));
  Click(Inside(SP::YesRect()));
  EXPECT_EQ(m_saves.m_calls, std::vector<std::string>{"save 5"});
  EXPECT_EQ(s.m_slotUsed[5], 0);
  EXPECT_EQ(s.m_latestSlot, 3);
  m_manager->OnMouseMove(0, kNowhere);
  EXPECT_EQ(Shown(MarkAt(3)), Over(25, SP::kSaveBackground));
  EXPECT_EQ(Shown({SP::RowRect(5).left + 30, SP::RowRect(5).top + 14}), SP::kSaveBackground);
}

}  // namespace
