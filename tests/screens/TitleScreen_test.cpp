// The title screen: its two openings and their fade durations, its buttons and the result
// variable, quitting through the quit question, and quick load with F4.
#include <algorithm>

#include "screens/ConfirmScreen.h"
#include "screens/TitleScreen.h"
#include "tests/screens/EngineScreens.h"

namespace {

using namespace engine_screens;
using namespace screen_pictures;
using M = CSystemScreenManager;
using T = CTitleScreen;

// A title button as shown: its state's part over the title picture, which has the normal buttons.
uint32_t TitleShown(int32_t b, int32_t state) {
  return ScreenOver(TitleButtonColour(b, state), TitleButtonColour(b, 0));
}

class TitleScreenTest : public EngineScreensTest {
 public:
  TitleScreenTest() {
    m_vram0.Create32Bit(800, 600);
    m_display.m_vram[0] = &m_vram0;
    m_host.m_quickConfirm = false;
  }
  T& Title() { return *static_cast<T*>(m_manager->GetScreen(M::kTitle)); }
  // Opens the title writing into variable 77 and runs its opening.
  void OpenTitle(int32_t type = T::kTypeFullOpening) {
    m_manager->SetScreenType(M::kTitle, type);
    m_host.m_variables[77] = 5;
    ASSERT_TRUE(m_manager->OpenTitle(77));
    Tick();
    ASSERT_EQ(Title().m_phase, CSystemScreen::kPhaseRunning);
  }
  std::vector<int32_t> FadeDurations() const {
    std::vector<int32_t> ms;
    for (const auto& c : m_display.m_crossfades) ms.push_back(c.ms);
    return ms;
  }
  CDibSurface m_vram0;
};

TEST_F(TitleScreenTest, TheOpeningsFadeForTheirDurationsScaledTwiceByTheEffectSpeed) {
  const struct {
    int32_t speed;
    int32_t type;
    std::vector<int32_t> ms;
  } cases[] = {
      {0, T::kTypeFullOpening, {801, 601, 401}},
      {50, T::kTypeFullOpening, {200, 150, 100}},
      {100, T::kTypeFullOpening, {}},  // copied at once
      {0, 0, {400}},
      {50, 6, {200}},
      {100, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "speed " << c.speed << " type " << c.type);
    m_display.m_crossfades.clear();
    m_window.m_effectSpeed = c.speed;
    OpenTitle(c.type);
    EXPECT_EQ(FadeDurations(), c.ms);
    // Either way the title shows with its buttons, none hovered.
    EXPECT_EQ(Shown({20, 20}), kTitleBackground);
    for (int32_t b = 0; b < 5; ++b) EXPECT_EQ(Shown(Centre(TitleButton(b))), TitleShown(b, 0));
    m_manager->ResetScreen(M::kTitle);
    Tick();
  }
}

TEST_F(TitleScreenTest, AMissingLogoOnlyShortensTheOpeningButAMissingTitlePictureClosesIt) {
  m_display.m_files.erase("tit_1.pxq");
  OpenTitle();
  EXPECT_TRUE(m_display.m_crossfades.empty());
  EXPECT_EQ(Title().m_phase, CSystemScreen::kPhaseRunning);
  m_manager->ResetScreen(M::kTitle);
  Tick();
  m_display.m_files.erase("tit_p.pxq");
  ASSERT_TRUE(m_manager->OpenTitle(77));
  EXPECT_EQ(TicksUntilClosed(), 2);  // reset in its opening, popped at the next frame
  EXPECT_EQ(m_host.m_variables[77], 5);  // nothing written
  EXPECT_FALSE(m_window.m_messages.empty());
}

TEST_F(TitleScreenTest, StartClosesTheTitleWritesTheResultAndKeepsThePictureForTheGame) {
  OpenTitle();
  m_manager->OnMouseMove(0, Centre(TitleButton(T::kStart)));
  EXPECT_EQ(Shown(Centre(TitleButton(0))), TitleShown(0, 1));
  EXPECT_EQ(CountEffects("TITLE03"), 1);
  Click(Centre(TitleButton(T::kStart)));
  EXPECT_EQ(CountEffects("TITLE01"), 1);
  EXPECT_EQ(TicksUntilClosed(), 2);
  EXPECT_EQ(m_host.m_variables[77], 0);
  EXPECT_EQ(ScreenPixel(m_vram0, 20, 20), kTitleBackground);
  // The title keeps the cursor kind and menu permission it set.
  EXPECT_EQ(m_window.m_cursorKind, 3);
  EXPECT_EQ(m_window.m_menuAllowed, 0);
}

TEST_F(TitleScreenTest, ExtraOnlySoundsAndLoadOptionsAndQuitComeBackToTheTitle) {
  OpenTitle();
  // Extra: the decide sound, nothing else.
  Click(Centre(TitleButton(T::kExtra)));
  EXPECT_EQ(Title().m_phase, CSystemScreen::kPhaseRunning);
  EXPECT_EQ(CountEffects("TITLE01"), 1);
  // Load and options open their screen over the title; when it closes without a load, the
  // title is back with the button under the cursor hovered.
  const int32_t places[2] = {M::kLoad, M::kOptions};
  for (int32_t i = 0; i < 2; ++i) {
    const int32_t b = i == 0 ? T::kLoad : T::kOptions;
    SCOPED_TRACE(b);
    m_host.m_cursor = Centre(TitleButton(b));
    Click(Centre(TitleButton(b)));
    EXPECT_EQ(Title().m_phase, CSystemScreen::kPhaseWaiting);
    EXPECT_TRUE(m_manager->IsScreenActive(places[i]));
    m_manager->ResetScreen(places[i]);
    for (int32_t n = 0; n < 5 && Title().m_phase != CSystemScreen::kPhaseRunning; ++n) Tick();
    EXPECT_EQ(Title().m_phase, CSystemScreen::kPhaseRunning);
    EXPECT_EQ(Title().m_hover, b);
  }
  // Quit asks the main window to close, which asks the quit question; answered no, the title
  // goes on with the quit button drawn again.
  m_host.m_cursor = {5, 5};
  Click(Centre(TitleButton(T::kQuit)));
  EXPECT_EQ(std::count(m_host.m_calls.begin(), m_host.m_calls.end(), "close"), 1);
  ASSERT_TRUE(OpenQuestion(CConfirmScreen::kTypeQuit));
  Tick();
  Key(VK_ESCAPE);
  EXPECT_TRUE(Tick());
  EXPECT_TRUE(Tick());  // the question popped, the title below gets the mouse
  EXPECT_TRUE(Tick());  // the title's waiting step
  EXPECT_EQ(Title().m_phase, CSystemScreen::kPhaseRunning);
  EXPECT_EQ(Shown(Centre(TitleButton(T::kQuit))), TitleShown(4, 0));
  EXPECT_EQ(m_answers.got, std::vector<int32_t>{0});
}

TEST_F(TitleScreenTest, ArrowsGoRoundTheFiveButtonsAndEnterChooses) {
  OpenTitle();
  Key(VK_UP);  // nothing focused: the default, start
  EXPECT_EQ(Title().m_focus, 0);
  Key(VK_UP);
  EXPECT_EQ(Title().m_focus, 4);
  Key(VK_RIGHT);
  EXPECT_EQ(Title().m_focus, 0);
  Key(VK_LEFT);
  Key(VK_LEFT);
  EXPECT_EQ(Title().m_focus, 3);
  EXPECT_EQ(Shown(Centre(TitleButton(3))), TitleShown(3, 1));
  Key(VK_DOWN);
  Key(VK_DOWN);
  Key(VK_RETURN);
  EXPECT_EQ(TicksUntilClosed(), 2);
  EXPECT_EQ(m_host.m_variables[77], 0);
}

TEST_F(TitleScreenTest, F4QuickLoadsFromTheTitle) {
  OpenTitle();
  // No quick save: nothing.
  Key(VK_F4);
  EXPECT_TRUE(m_saves.m_calls.empty());
  EXPECT_EQ(CountEffects("TITLE01"), 0);

  // Without confirmations it loads at once; the title closes and writes its result.
  m_saves.m_slots[55].time = {2026, 1, 2, 3, 4, 5, 6, 7};
  m_manager->OnMouseMove(0, Centre(TitleButton(1)));
  Key(VK_F4);
  EXPECT_EQ(m_saves.m_calls, std::vector<std::string>{"load 55"});
  EXPECT_EQ(m_host.m_loadAllowed, 0);
  EXPECT_EQ(ScreenPixel(m_vram0, Centre(TitleButton(1)).x, Centre(TitleButton(1)).y), TitleShown(1, 1));
  EXPECT_EQ(TicksUntilClosed(), 2);
  EXPECT_EQ(m_host.m_variables[77], 0);

  // With confirmations it asks: no keeps the title, yes closes it without a result and loads.
  m_host.m_quickConfirm = true;
  m_saves.m_calls.clear();
  OpenTitle();
  Key(VK_F4);
  ASSERT_TRUE(m_manager->IsScreenActive(M::kConfirm));
  Tick();
  Key(VK_ESCAPE);
  Tick();
  Tick();
  EXPECT_TRUE(Title().m_active);
  EXPECT_TRUE(m_saves.m_calls.empty());
  Key(VK_F4);
  Tick();
  Key(VK_RETURN);
  EXPECT_TRUE(Tick());  // the question closes, resets the title and loads
  EXPECT_FALSE(Title().m_active);
  EXPECT_EQ(m_saves.m_calls, std::vector<std::string>{"load 55"});
  EXPECT_EQ(TicksUntilClosed(), 2);
  EXPECT_EQ(m_host.m_variables[77], 5);  // the title wrote nothing
}

}  // namespace
