// The backlog screen over the screen manager with fake services and a fake message log: the
// newest page first, the knob, scrolling and closing by keys, wheel and bar, dragging, the
// speaker icons and the voice they replay, looping effects paused while open.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "screens/BacklogScreen.h"
#include "tests/support/ScreenManagerRig.h"

namespace {

using M = CSystemScreenManager;
namespace BP = BacklogPictures;
using B = CBacklogScreen;

constexpr uint32_t kVkEscape = 27, kVkPageUp = 33, kVkPageDown = 34, kVkEnd = 35, kVkHome = 36,
                   kVkUp = 38, kVkDown = 40;

class BacklogScreenTest : public ::testing::Test, protected CScreenManagerRig {
 protected:
  BacklogScreenTest() {
    static const ScreenPictureFiles files = [] {
      ScreenPictureFiles f;
      AddBacklogPictures(f);
      return f;
    }();
    AddFiles(files);
    m_display.m_captureColour = kGame;
    m_game.m_app.voiceDataPresent = 1;
    EXPECT_TRUE(m_manager->Create());
  }

  B& Open(int32_t pages) {
    m_game.m_pages.resize(static_cast<size_t>(pages));
    EXPECT_TRUE(m_manager->OpenBacklog());
    EXPECT_TRUE(m_manager->Tick(m_now += 17));
    auto& s = *dynamic_cast<B*>(m_manager->GetScreen(M::kBacklog));
    EXPECT_EQ(s.m_phase, CSystemScreen::kPhaseRunning);
    return s;
  }
  // Part p of the parts picture as it shows over the page background.
  static uint32_t OnPage(uint32_t part) {
    return ScreenOver(BP::PartColour(part), ScreenOver(BP::kPageColour, kGame, BP::kPageAlpha));
  }
  static constexpr uint32_t kGame = 0x102030;
  bool Closing(const B& s) const {
    return s.m_phase == CSystemScreen::kPhaseClosing && !m_sound.m_effects.empty() &&
           m_sound.m_effects.back() == "TITLE02";
  }

};

TEST_F(BacklogScreenTest, OpensAtTheNewestPageWithTheKnobAtTheBottom) {
  for (int32_t pages : {2, 8}) {
    SCOPED_TRACE(pages);
    m_display.m_texts.clear();
    B& s = Open(pages);
    EXPECT_EQ(m_game.m_calls.front(), "layout");
    EXPECT_EQ(s.m_position, pages - 1);
    // The newest page stands alone in the top place.
    EXPECT_EQ(m_display.m_texts, std::vector<std::string>{"page " + std::to_string(pages - 1)});
    EXPECT_EQ(s.m_knobPos.y, 471);
    Key(kVkUp);  // one step back shows the previous page above it
    EXPECT_EQ(s.m_position, pages - 2);
    EXPECT_EQ(m_display.m_texts.back(), "page " + std::to_string(pages - 1));
    EXPECT_EQ(s.m_knobPos.y, 33 + (pages - 2) * 438 / (pages - 1));
    Key(kVkEscape);
    while (m_manager->Tick(m_now += 17)) {
    }
    m_game.m_calls.clear();
  }
}

TEST_F(BacklogScreenTest, PageKeysHomeAndEndMoveByFivePagesOrToTheEnds) {
  B& s = Open(8);
  struct Step {
    uint32_t vk;
    int32_t position;
  };
  // From the newest (7): Home, then Page Down to 5, Page Down to the last, Page Up from 3 to 0.
  const Step steps[] = {{kVkHome, 0}, {kVkPageDown, 5}, {kVkPageDown, 7}, {kVkUp, 6},
                        {kVkUp, 5},   {kVkUp, 4},       {kVkUp, 3},       {kVkPageUp, 0},
                        {kVkUp, 0},   {kVkEnd, 7}};
  for (const Step& st : steps) {
    Key(st.vk);
    EXPECT_EQ(s.m_position, st.position) << st.vk;
    EXPECT_EQ(s.m_phase, CSystemScreen::kPhaseRunning);
  }
}

TEST_F(BacklogScreenTest, DownPageDownAndWheelDownAtTheNewestPageClose) {
  for (const char* input : {"down", "pgdn", "wheel", "esc", "right"}) {
    SCOPED_TRACE(input);
    m_sound.m_effects.clear();
    B& s = Open(3);
    const std::string in = input;
    if (in == "down") Key(kVkDown);
    if (in == "pgdn") Key(kVkPageDown);
    if (in == "wheel") m_manager->OnMouseWheel(0, -120, {400, 300});
    if (in == "esc") Key(kVkEscape);
    if (in == "right") m_manager->OnRButtonDown(2, {400, 300});
    EXPECT_TRUE(Closing(s));
    while (m_manager->Tick(m_now += 17)) {
    }
  }
  // Away from the newest page the wheel scrolls instead.
  B& s = Open(3);
  Key(kVkHome);
  m_manager->OnMouseWheel(0, -120, {400, 300});
  EXPECT_EQ(s.m_position, 1);
  m_manager->OnMouseWheel(0, 120, {400, 300});
  m_manager->OnMouseWheel(0, 120, {400, 300});
  EXPECT_EQ(s.m_position, 0);
  EXPECT_EQ(s.m_phase, CSystemScreen::kPhaseRunning);
}

TEST_F(BacklogScreenTest, TheKnobIsDraggedLetGoPastTheTopAndGrabbedAgain) {
  B& s = Open(8);
  Key(kVkHome);
  ASSERT_EQ(s.m_knobPos.y, 33);
  // Press on the knob and drag it down 219 pixels: halfway.
  m_window.m_pressed.insert(1);
  m_manager->OnLButtonDown(1, {740, 40});
  EXPECT_EQ(s.m_knobGrabbed, 1);
  m_manager->OnMouseMove(1, {740, 40 + 219});
  EXPECT_EQ(s.m_position, 7 * 219 / 438);
  // Back above the bar's top at position 0: let go.
  m_manager->OnMouseMove(1, {740, -300});
  EXPECT_EQ(s.m_position, 0);
  m_manager->OnMouseMove(1, {740, 10});
  EXPECT_EQ(s.m_knobGrabbed, 0);
  EXPECT_EQ(s.m_knobPos.y, 33);
  // Into the bar again: grabbed, and it follows from there.
  m_manager->OnMouseMove(1, {740, 100});
  EXPECT_EQ(s.m_knobGrabbed, 1);
  EXPECT_GT(s.m_position, 0);
  m_window.m_pressed.clear();
  m_manager->OnLButtonUp(0, {740, 100});
  m_manager->OnMouseMove(0, {740, 300});
  EXPECT_EQ(s.m_pressedOnBar, 0);
  // A press on the bar below the knob jumps five pages forward.
  const int32_t before = s.m_position;
  m_manager->OnLButtonDown(1, {740, 505});
  EXPECT_EQ(s.m_position, std::min(before + 5, 7));
  EXPECT_EQ(s.m_knobGrabbed, 0);
}

TEST_F(BacklogScreenTest, SpeakerIconsShowTheCharactersGroupAndReplayTheVoiceUntilClosed) {
  m_game.m_pages.resize(3);
  m_game.m_pages[1] = {"v001", 20};  // group 20 mod 15 = 5: pictures 25, 26, 27
  m_game.m_pages[2] = {"", 3};
  m_sound.m_voiceFiles["v001.ogg"] = 1;
  m_game.m_looping = {4, 9};
  B& s = Open(3);
  EXPECT_EQ(m_game.m_suspended, (std::set<int32_t>{4, 9}));
  Key(kVkUp);  // pages 1 and 2 in places 0 and 1
  ASSERT_EQ(s.m_position, 1);
  EXPECT_EQ(Shown({60, 40}), OnPage(25));
  EXPECT_EQ(s.ValidateButton(0), 0);
  EXPECT_EQ(s.ValidateButton(1), kNoButton);  // no voice on page 2
  m_manager->OnMouseMove(0, {60, 40});
  EXPECT_EQ(Shown({60, 40}), OnPage(26));
  m_manager->OnLButtonDown(1, {60, 40});
  EXPECT_EQ(m_sound.m_calls.back(), "play 40");
  m_sound.m_playing.insert(40);
  Key(kVkEscape);
  while (m_manager->Tick(m_now += 17)) {
  }
  const auto& calls = m_game.m_calls;
  EXPECT_NE(std::find(calls.begin(), calls.end(), "stop 40"), calls.end());
  EXPECT_TRUE(m_game.m_suspended.empty());
  // Without voice data no icon is offered.
  m_game.m_app.voiceDataPresent = 0;
  B& again = Open(3);
  Key(kVkUp);
  EXPECT_EQ(again.ValidateButton(0), kNoButton);
}

}  // namespace
