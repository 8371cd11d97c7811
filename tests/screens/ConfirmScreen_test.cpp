// The confirm screen: its questions and their answers by mouse and keys, the quick-save notice
// that answers itself after two seconds, the quit pause, the quick-load permissions, types
// outside the table, and questions that cannot be shown.
#include <algorithm>

#include "screens/ConfirmScreen.h"
#include "tests/screens/EngineScreens.h"

namespace {

using namespace engine_screens;
using namespace screen_pictures;
using M = CSystemScreenManager;

class ConfirmScreenTest : public EngineScreensTest {
 public:
  CConfirmScreen& Confirm() { return *static_cast<CConfirmScreen*>(m_manager->GetScreen(M::kConfirm)); }
};

TEST_F(ConfirmScreenTest, EachTypeShowsItsPanelOverTheGameAndGivesThePictureBackWhenAnswered) {
  // Type -> the panel it shows; types outside 0-4 show the script question's.
  const struct {
    int32_t type;
    int32_t panel;
  } cases[] = {{0, 0}, {1, 0}, {2, 2}, {4, 4}, {5, 0}, {-1, 0}, {200, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    m_answers.got.clear();
    ASSERT_TRUE(OpenQuestion(c.type));
    EXPECT_STREQ(Confirm().GetText(), "question");
    Tick();  // opening
    EXPECT_EQ(Confirm().m_phase, CSystemScreen::kPhaseRunning);
    EXPECT_EQ(Shown({kConfirmPanel.left + 5, kConfirmPanel.top + 5}), PanelShown(c.panel));
    EXPECT_EQ(Shown(Centre(kConfirmYes)), ButtonShown(c.panel, 0, 1));  // yes focused
    EXPECT_EQ(Shown(Centre(kConfirmNo)), ButtonShown(c.panel, 1, 0));
    EXPECT_EQ(Shown({10, 10}), kGamePicture);
    EXPECT_EQ(m_window.CanvasPixel(Centre(kConfirmYes).x, Centre(kConfirmYes).y), ButtonShown(c.panel, 0, 1));
    Key(VK_RETURN);
    EXPECT_TRUE(m_answers.got.empty());  // the answer comes when the screen closes
    EXPECT_TRUE(Tick());                 // closing
    EXPECT_EQ(m_answers.got, std::vector<int32_t>{1});
    EXPECT_FALSE(Tick());  // popped: the game is given back
    EXPECT_EQ(Shown({kConfirmPanel.left + 5, kConfirmPanel.top + 5}), kGamePicture);
    EXPECT_EQ(Confirm().GetAnswer(), 1);
  }
}

TEST_F(ConfirmScreenTest, MouseAndKeysAnswerYesOrNoWithTheirSounds) {
  // What the player does once the question shows -> the answer.
  struct Case {
    const char* what;
    void (*act)(ConfirmScreenTest&);
    int32_t answer;
  };
  const Case cases[] = {
      {"right click", [](ConfirmScreenTest& t) { t.RightClick(); }, 0},
      {"Esc", [](ConfirmScreenTest& t) { t.Key(VK_ESCAPE); }, 0},
      {"Enter on the focus", [](ConfirmScreenTest& t) { t.Key(VK_RETURN); }, 1},
      {"right arrow, Enter", [](ConfirmScreenTest& t) { t.Key(VK_RIGHT), t.Key(VK_RETURN); }, 0},
      {"up, down, Enter", [](ConfirmScreenTest& t) { t.Key(VK_UP), t.Key(VK_DOWN), t.Key(VK_RETURN); }, 1},
      {"left, Enter", [](ConfirmScreenTest& t) { t.Key(VK_LEFT), t.Key(VK_RETURN); }, 0},
      {"click on yes", [](ConfirmScreenTest& t) { t.Click(Centre(kConfirmYes)); }, 1},
      {"click on no", [](ConfirmScreenTest& t) { t.Click(Centre(kConfirmNo)); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_answers.got.clear();
    m_sound.m_effects.clear();
    ASSERT_TRUE(OpenQuestion(0));
    Tick();
    c.act(*this);
    EXPECT_EQ(TicksUntilClosed(), 2);
    EXPECT_EQ(m_answers.got, std::vector<int32_t>{c.answer});
    EXPECT_EQ(CountEffects(c.answer ? "TITLE01" : "TITLE02"), 1);
    EXPECT_EQ(CountEffects(c.answer ? "TITLE02" : "TITLE01"), 0);
  }
}

TEST_F(ConfirmScreenTest, ArrowsToggleTheFocusAndAClickOutsideTheButtonsAnswersNothing) {
  ASSERT_TRUE(OpenQuestion(0));
  Tick();
  Key(VK_RIGHT);
  EXPECT_EQ(Shown(Centre(kConfirmNo)), ButtonShown(0, 1, 1));
  EXPECT_EQ(Shown(Centre(kConfirmYes)), ButtonShown(0, 0, 0));
  // A held arrow repeats: each repeat moves the focus again.
  m_manager->OnKeyDown(VK_DOWN, 1, 0);
  m_manager->OnKeyDown(VK_DOWN, 1, 0);
  m_manager->OnKeyUp(VK_DOWN, 1, 0);
  EXPECT_EQ(Confirm().m_focus, 1);
  Click({10, 10});
  EXPECT_EQ(Confirm().m_phase, CSystemScreen::kPhaseRunning);
  EXPECT_TRUE(Tick());
  EXPECT_TRUE(m_answers.got.empty());
}

TEST_F(ConfirmScreenTest, TheQuickSaveNoticeIgnoresInputAndAnswersYesAfterTwoSeconds) {
  ASSERT_TRUE(OpenQuestion(CConfirmScreen::kTypeNotice));
  const uint32_t opened = m_host.m_now;
  Tick();
  EXPECT_EQ(Shown({kConfirmPanel.left + 5, kConfirmPanel.top + 5}), PanelShown(3));
  // Nothing the player does answers it, and nothing on it can be hovered.
  Click(Centre(kConfirmYes));
  RightClick();
  Key(VK_ESCAPE);
  Key(VK_RETURN);
  Key(VK_LEFT);
  m_manager->OnMouseMove(0, Centre(kConfirmNo));
  EXPECT_EQ(Confirm().m_hover, kNoButton);
  while (m_host.m_now - opened + 17 < CConfirmScreen::kNoticeMs) ASSERT_TRUE(Tick());
  EXPECT_TRUE(m_answers.got.empty());
  EXPECT_TRUE(m_sound.m_effects.empty());
  // The timer fires during the next frame's time; that frame applies the answer, the next one
  // closes the notice, the one after gives the game back.
  EXPECT_EQ(TicksUntilClosed(), 3);
  EXPECT_GE(m_host.m_now - opened, CConfirmScreen::kNoticeMs);
  EXPECT_EQ(m_answers.got, std::vector<int32_t>{1});
  EXPECT_EQ(CountEffects("TITLE01"), 1);
  EXPECT_EQ(Confirm().m_lastActivated, kNoButton);  // reset after closing
  EXPECT_EQ(std::count(m_host.m_calls.begin(), m_host.m_calls.end(), "stop voice"), 1);
}

TEST_F(ConfirmScreenTest, ANoticeClosedEarlyCancelsItsTimer) {
  ASSERT_TRUE(OpenQuestion(CConfirmScreen::kTypeNotice));
  EXPECT_EQ(m_host.m_timers.size(), 1u);
  m_manager->ResetScreen(M::kConfirm);
  EXPECT_TRUE(m_host.m_timers.empty());
  EXPECT_EQ(TicksUntilClosed(), 1);  // reset: popped at once, nobody answered
  // Opened again, and the screen destroyed while the timer waits.
  ASSERT_TRUE(OpenQuestion(CConfirmScreen::kTypeNotice));
  EXPECT_EQ(m_host.m_timers.size(), 1u);
  m_manager.reset();
  EXPECT_TRUE(m_host.m_timers.empty());
  EXPECT_TRUE(m_answers.got.empty());
}

TEST_F(ConfirmScreenTest, ANoticeWithoutATimerClosesAtOnceInsteadOfStayingForever) {
  m_host.m_timersFail = true;
  ASSERT_TRUE(OpenQuestion(CConfirmScreen::kTypeNotice));
  EXPECT_EQ(TicksUntilClosed(), 4);  // opening, the answer, closing, popped
  EXPECT_EQ(m_answers.got, std::vector<int32_t>{1});
}

TEST_F(ConfirmScreenTest, YesToTheQuitQuestionPausesOnlyWithSound) {
  for (bool withSound : {true, false}) {
    SCOPED_TRACE(withSound);
    m_sound.m_available = withSound;
    m_host.m_calls.clear();
    m_answers.got.clear();
    ASSERT_TRUE(OpenQuestion(CConfirmScreen::kTypeQuit));
    Tick();
    Key(VK_RETURN);
    const uint32_t before = m_host.m_now;
    EXPECT_EQ(TicksUntilClosed(), 2);
    EXPECT_EQ(m_answers.got, std::vector<int32_t>{1});
    const bool paused = std::count(m_host.m_calls.begin(), m_host.m_calls.end(), "pause 300") == 1;
    EXPECT_EQ(paused, withSound);
    EXPECT_EQ(m_host.m_now - before, withSound ? 334u : 34u);
  }
  // No to the quit question does not pause.
  m_sound.m_available = true;
  m_host.m_calls.clear();
  ASSERT_TRUE(OpenQuestion(CConfirmScreen::kTypeQuit));
  Tick();
  RightClick();
  Tick();
  EXPECT_EQ(std::count(m_host.m_calls.begin(), m_host.m_calls.end(), "pause 300"), 0);
  EXPECT_EQ(std::count(m_host.m_calls.begin(), m_host.m_calls.end(), "stop voice"), 0);
}

TEST_F(ConfirmScreenTest, OnlyYesToTheQuickLoadQuestionTakesLoadAndSaveAway) {
  ASSERT_TRUE(OpenQuestion(CConfirmScreen::kTypeQuickLoad));
  Tick();
  Key(VK_ESCAPE);
  EXPECT_EQ(TicksUntilClosed(), 2);
  EXPECT_EQ(m_host.m_loadAllowed, 1);
  EXPECT_EQ(m_host.m_saveAllowed, 1);
  // Yes to another type keeps them too.
  ASSERT_TRUE(OpenQuestion(0));
  Tick();
  Key(VK_RETURN);
  EXPECT_EQ(TicksUntilClosed(), 2);
  EXPECT_EQ(m_host.m_loadAllowed, 1);
  ASSERT_TRUE(OpenQuestion(CConfirmScreen::kTypeQuickLoad));
  Tick();
  Key(VK_RETURN);
  EXPECT_EQ(TicksUntilClosed(), 2);
  EXPECT_EQ(m_host.m_loadAllowed, 0);
  EXPECT_EQ(m_host.m_saveAllowed, 0);
  EXPECT_EQ(m_answers.got, (std::vector<int32_t>{0, 1, 1}));
}

TEST_F(ConfirmScreenTest, AQuestionThatCannotBeShownOpensNothingAndIsNeverAnswered) {
  // The question picture of type 2 is missing: the player is told, nothing opens.
  m_display.m_files.erase("tit_k.pxq");
  EXPECT_FALSE(OpenQuestion(2));
  EXPECT_FALSE(m_manager->IsAnyScreenActive());
  EXPECT_EQ(m_window.m_messages.size(), 1u);
  // The mask missing, or the game picture that cannot be captured, the same.
  m_display.m_files.erase("kak_mask.PXM");
  EXPECT_FALSE(OpenQuestion(0));
  m_display.m_files = Pictures();
  m_display.m_captureFails = true;
  EXPECT_FALSE(OpenQuestion(0));
  EXPECT_FALSE(m_manager->IsAnyScreenActive());
  EXPECT_FALSE(Tick());
  EXPECT_TRUE(m_answers.got.empty());
}

TEST_F(ConfirmScreenTest, ATextOf255BytesOrMoreIsNotKept) {
  const std::string fits(254, 'a'), tooLong(255, 'b');
  m_manager->SetScreenType(M::kConfirm, 0);
  ASSERT_TRUE(m_manager->OpenConfirm(fits.c_str(), nullptr, nullptr));
  EXPECT_EQ(Confirm().GetText(), fits);
  m_manager->ResetScreen(M::kConfirm);
  Tick();
  ASSERT_TRUE(m_manager->OpenConfirm(tooLong.c_str(), nullptr, nullptr));
  EXPECT_STREQ(Confirm().GetText(), "");
  Tick();
  Key(VK_RETURN);  // no callback: closing calls nothing
  EXPECT_EQ(TicksUntilClosed(), 2);
}

}  // namespace
