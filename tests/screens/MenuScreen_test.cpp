// The in-game menu: the slide of its buttons with their delays, disabled pictures, the right
// button and Esc during the slides, and each choice opening its screen.
#include "screens/MenuScreen.h"
#include "tests/screens/EngineScreens.h"
#include "tests/support/TestScreen.h"

namespace {

using namespace engine_screens;
using namespace screen_pictures;
using M = CSystemScreenManager;
using Menu = CMenuScreen;

uint32_t MenuShown(int32_t b, int32_t state) { return ScreenOver(MenuButtonColour(b, state), kGamePicture); }

class MenuScreenTest : public EngineScreensTest {
 public:
  Menu& TheMenu() { return *static_cast<Menu*>(m_manager->GetScreen(M::kMenu)); }
  void OpenMenu() {
    ASSERT_TRUE(m_manager->OpenMenu());
    Tick();  // opening: the slide starts
    ASSERT_EQ(TheMenu().m_phase, CSystemScreen::kPhaseWaiting);
  }
  // Frames until the slide has ended.
  void SlideToEnd() {
    for (int32_t i = 0; i < 20 && TheMenu().m_movesRunning; ++i) Tick();
    ASSERT_FALSE(TheMenu().m_movesRunning);
  }
  // The left edge of button b's picture on row y: the first pixel that is not the game picture.
  int32_t LeftEdge(int32_t b) {
    const int32_t y = Centre(MenuButton(b)).y;
    for (int32_t x = 400; x < 800; ++x)
      if (Shown({x, y}) != kGamePicture) return x;
    return -1;
  }
};

TEST_F(MenuScreenTest, FourButtonsSlideInWithTheirDelaysAndTheCloseButtonStays) {
  const uint32_t opened = m_host.m_now;
  OpenMenu();
  EXPECT_EQ(Shown(Centre(MenuButton(Menu::kClose))), MenuShown(4, 0));
  // Each move: from x = 640 to its place, 150 ms after its delay (load first, backlog last).
  const uint32_t delays[4] = {66, 33, 66, 99};
  for (int32_t b = 0; b < 4; ++b) {
    SCOPED_TRACE(b);
    const SpriteMove& m = TheMenu().m_moves[b];
    ASSERT_TRUE(m.active);
    EXPECT_EQ(m.from.x, kMenuSlideX);
    EXPECT_EQ(m.to.x, MenuButton(b).left);
    EXPECT_EQ(m.from.y, MenuButton(b).top);
    EXPECT_EQ(m.duration, 150u);
    EXPECT_EQ(m.start - opened, 17 + delays[b]);
  }
  // About 100 ms in: load is on its way, the backlog still waits at x = 640.
  while (m_host.m_now - opened < 100) Tick();
  ASSERT_LT(m_host.m_now - opened, 17 + 99u);
  const int32_t loadEdge = LeftEdge(Menu::kLoad);
  EXPECT_GT(loadEdge, MenuButton(1).left);
  EXPECT_LT(loadEdge, kMenuSlideX);
  EXPECT_EQ(LeftEdge(Menu::kBacklog), kMenuSlideX);
  SlideToEnd();
  Tick();  // the waiting step: running
  EXPECT_EQ(TheMenu().m_phase, CSystemScreen::kPhaseRunning);
  for (int32_t b = 0; b < 4; ++b) {
    EXPECT_EQ(LeftEdge(b), MenuButton(b).left);
    EXPECT_EQ(Shown(Centre(MenuButton(b))), MenuShown(b, 0));
    EXPECT_EQ(Shown({MenuButton(b).right + 20, Centre(MenuButton(b)).y}), kGamePicture);
  }
  EXPECT_EQ(m_window.m_menuAllowed, 0);
  EXPECT_EQ(m_window.m_cursorKind, 3);
}

TEST_F(MenuScreenTest, ButtonsThatAreNotAllowedShowTheirDisabledPicturesAndCannotBeChosen) {
  m_host.m_saveAllowed = 0;
  m_host.m_logTwoPages = false;
  OpenMenu();
  SlideToEnd();
  Tick();
  EXPECT_EQ(Shown(Centre(MenuButton(Menu::kSave))), MenuShown(0, 3));
  EXPECT_EQ(Shown(Centre(MenuButton(Menu::kBacklog))), MenuShown(3, 3));
  EXPECT_EQ(Shown(Centre(MenuButton(Menu::kLoad))), MenuShown(1, 0));
  m_manager->OnMouseMove(0, Centre(MenuButton(Menu::kSave)));
  EXPECT_EQ(TheMenu().m_hover, kNoButton);
  EXPECT_EQ(Shown(Centre(MenuButton(Menu::kSave))), MenuShown(0, 3));
  Click(Centre(MenuButton(Menu::kBacklog)));
  EXPECT_EQ(TheMenu().m_phase, CSystemScreen::kPhaseRunning);
  EXPECT_EQ(CountEffects("TITLE01"), 0);
  // Allowed ones hover with their sound.
  m_manager->OnMouseMove(0, Centre(MenuButton(Menu::kOptions)));
  EXPECT_EQ(Shown(Centre(MenuButton(Menu::kOptions))), MenuShown(2, 1));
  EXPECT_EQ(CountEffects("TITLE03"), 1);
}

TEST_F(MenuScreenTest, ARightClickDuringTheSlideLandsTheButtonsAndASecondOneClosesTheMenu) {
  m_window.m_menuAllowed = 1;
  m_window.m_cursorKind = 7;
  OpenMenu();
  Tick();
  ASSERT_TRUE(TheMenu().m_movesRunning);
  RightClick();
  EXPECT_FALSE(TheMenu().m_movesRunning);
  for (int32_t b = 0; b < 4; ++b) EXPECT_EQ(LeftEdge(b), MenuButton(b).left);
  Tick();
  EXPECT_EQ(TheMenu().m_phase, CSystemScreen::kPhaseRunning);
  RightClick();
  EXPECT_EQ(TheMenu().GetSlideState(), Menu::kSlidingOut);
  EXPECT_EQ(CountEffects("TITLE01"), 1);
  SlideToEnd();
  for (int32_t b = 0; b < 4; ++b) EXPECT_EQ(LeftEdge(b), kMenuSlideX);
  EXPECT_EQ(TicksUntilClosed(), 3);  // waiting step, closing, popped
  EXPECT_EQ(m_window.m_menuAllowed, 1);
  EXPECT_EQ(m_window.m_cursorKind, 7);
}

TEST_F(MenuScreenTest, DuringTheSlideOutEscLandsTheButtonsAndAClickChoosesNothing) {
  for (bool esc : {true, false}) {
    SCOPED_TRACE(esc);
    m_sound.m_effects.clear();
    OpenMenu();
    SlideToEnd();
    Tick();
    Click(Centre(MenuButton(Menu::kClose)));
    ASSERT_TRUE(TheMenu().m_movesRunning);
    Tick();
    if (esc)
      Key(VK_ESCAPE);
    else
      Click(Centre(MenuButton(Menu::kOptions)));
    EXPECT_FALSE(TheMenu().m_movesRunning);
    for (int32_t b = 0; b < 4; ++b) EXPECT_EQ(LeftEdge(b), kMenuSlideX);
    EXPECT_EQ(CountEffects("TITLE01"), 1);  // the close only
    EXPECT_EQ(TicksUntilClosed(), 3);
  }
}

TEST_F(MenuScreenTest, EachChoiceOpensItsScreenAndTheMenuClosesBehindIt) {
  // The menu over test screens in the places it opens.
  CSystemScreenManager* manager = nullptr;
  std::map<int32_t, CTestScreen*> opened;
  AddTestScreenFiles(m_display);
  auto own = std::make_unique<CSystemScreenManager>(
      ScreenServices::Make(&m_display, &m_window, &m_sound, nullptr), &m_host, &m_saves,
      [&](int32_t place, const ScreenServices& s) -> std::unique_ptr<CSystemScreen> {
        if (place == M::kMenu) return std::make_unique<Menu>(s, *manager);
        if (place != M::kSave && place != M::kLoad && place != M::kOptions && place != M::kBacklog) return nullptr;
        auto screen = std::make_unique<CTestScreen>(s);
        opened[place] = screen.get();
        return screen;
      });
  manager = own.get();
  m_window.m_surfaces = manager;
  ASSERT_TRUE(manager->Create());
  const int32_t places[4] = {M::kSave, M::kLoad, M::kOptions, M::kBacklog};
  for (int32_t b = 0; b < 4; ++b) {
    SCOPED_TRACE(b);
    ASSERT_TRUE(manager->OpenMenu());
    for (int32_t i = 0; i < 20 && manager->GetScreen(M::kMenu)->m_phase != CSystemScreen::kPhaseRunning; ++i)
      manager->Tick(m_host.m_now += 17);
    manager->OnLButtonDown(0, Centre(MenuButton(b)));
    manager->OnLButtonUp(0, Centre(MenuButton(b)));
    EXPECT_TRUE(manager->IsScreenActive(places[b]));
    EXPECT_EQ(manager->GetTop(), 1);
    // The menu is gone from the picture under the new screen.
    EXPECT_EQ(ScreenPixel(*manager->GetCapturedScreen(), Centre(MenuButton(4)).x, Centre(MenuButton(4)).y),
              kGamePicture);
    // The screen closes (its button 2), then the menu, left closing, closes too.
    manager->Tick(m_host.m_now += 17);
    manager->OnLButtonDown(0, {TestButtonRect(2).left + 5, TestButtonRect(2).top + 5});
    int32_t ticks = 0;
    while (manager->Tick(m_host.m_now += 17) && ticks < 10) ++ticks;
    EXPECT_LT(ticks, 10);
    EXPECT_FALSE(manager->IsAnyScreenActive());
  }
}

}  // namespace
