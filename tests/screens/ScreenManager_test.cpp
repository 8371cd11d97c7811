// The screen manager with test screens in its places: the stack, the shared capture, giving the
// game back, painting, input, the thumbnail strip and the shared sound operations.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/ShiftJis.h"
#include "screens/ScreenPlaces.h"
#include "screens/SystemScreenManager.h"
#include "tests/support/ScreenFakes.h"
#include "tests/support/ScreenManagerFakes.h"
#include "tests/support/TestScreen.h"
#include "ui/SystemSounds.h"

namespace {

using Log = std::vector<std::string>;
using M = CSystemScreenManager;

// A point 5 pixels in from the top left corner, so the rectangle must be larger than that in both
// directions.
SurfacePoint Inside(const SurfaceRect& r) { return {r.left + 5, r.top + 5}; }

// The manager is built over the addresses of the fakes. It is declared after them and so destroyed
// before them; keep that order when adding members.
class ScreenManagerTest : public ::testing::Test {
 protected:
  ScreenManagerTest() {
    AddTestScreenFiles(m_display);
    m_display.m_captureColour = kTestBackground;
    m_manager = std::make_unique<M>(
        ScreenServices::Make(&m_display, &m_window, &m_sound, nullptr), &m_host, &m_saves,
        [this](int32_t place, const ScreenServices& s) -> std::unique_ptr<CSystemScreen> {
          // A place outside m_places gets no screen. That leaves the load, confirm and title
          // places empty, which the refusal tests rely on.
          if (!m_places.count(place)) return nullptr;
          auto screen = std::make_unique<CTestScreen>(s);
          // Ownership goes to the manager with the returned pointer. The raw pointer kept here
          // lets a test set phases and failures directly, and must not outlive the manager.
          m_screens[place] = screen.get();
          return screen;
        });
    m_window.m_surfaces = m_manager.get();
    EXPECT_TRUE(m_manager->Create());
  }

  // Ticks until the manager answers false (the game is given back) or n ticks have passed.
  int32_t TicksUntilGivenBack(int32_t n) {
    for (int32_t i = 1; i <= n; ++i)
      if (!m_manager->Tick(m_now += 17)) return i;
    return -1;
  }

  std::set<int32_t> m_places{M::kOptions, M::kSave, M::kMenu};
  // Indexed by place; entries of places without a screen stay null.
  CTestScreen* m_screens[8] = {};
  CScreenFakeDisplay m_display;
  CScreenFakeWindow m_window;
  CScreenFakeSound m_sound;
  CScreenFakeManagerHost m_host;
  CScreenFakeSaves m_saves;
  std::unique_ptr<M> m_manager;
  uint32_t m_now = 5000;
};

// Follows one screen through its whole life: open, opening frame, running, closing frame, pop. The
// host must hear nothing until the pop, and then gets its four calls in a fixed order.
TEST_F(ScreenManagerTest, AScreenOpensOverTheGamePictureTakesInputAndGivesTheGameBack) {
  EXPECT_FALSE(m_manager->IsAnyScreenActive());
  EXPECT_TRUE(m_manager->AreScreensIdle());
  ASSERT_TRUE(m_manager->OpenOptions());
  CTestScreen& s = *m_screens[M::kOptions];
  EXPECT_EQ(m_display.m_captures, 1);
  EXPECT_TRUE(m_manager->IsScreenActive(M::kOptions));
  EXPECT_EQ(m_manager->GetTop(), 0);
  EXPECT_EQ(m_manager->GetStackEntry(0), M::kOptions);
  // Layer 0 of the screen is the manager's capture of the game picture.
  EXPECT_EQ(s.GetLayerSurface(0), m_manager->GetCapturedScreen());

  EXPECT_TRUE(m_manager->Tick(m_now += 17));  // opening
  EXPECT_EQ(s.m_phase, CSystemScreen::kPhaseRunning);
  EXPECT_FALSE(m_manager->AreScreensIdle());

  // Input goes to the top screen, and its drawing reaches the window through Paint.
  const SurfacePoint b0 = Inside(TestButtonRect(0));
  m_manager->OnMouseMove(0, b0);
  EXPECT_EQ(s.m_hover, 0);
  std::vector<uint8_t> canvas(800 * 600 * 4, 0);
  ASSERT_TRUE(m_manager->Paint(canvas.data(), 800 * 4, {0, 0, 800, 600}));
  const uint8_t* px = canvas.data() + (static_cast<size_t>(b0.y) * 800 + b0.x) * 4;
  // The canvas holds B, G, R and a fourth byte per pixel. The bytes are put together as 0xRRGGBB
  // to match the colour helpers.
  EXPECT_EQ(uint32_t{px[2]} << 16 | uint32_t{px[1]} << 8 | px[0],
            ScreenOver(TestButtonColour(0, 1), kTestBackground));
  // Without a destination Paint answers false instead of drawing.
  EXPECT_FALSE(m_manager->Paint(nullptr, 800 * 4, {0, 0, 800, 600}));

  // Button 2 closes it: the closing frame, then the pop and the give-back in the same frame.
  m_host.m_cursor = {400, 300};
  // The press alone moves the screen to its closing phase; no release is needed. The next Tick
  // runs the closing and still answers true, and the one after it pops the screen and answers
  // false.
  m_manager->OnLButtonDown(0, Inside(TestButtonRect(kTestCloseButton)));
  EXPECT_EQ(s.m_phase, CSystemScreen::kPhaseClosing);
  EXPECT_TRUE(m_manager->Tick(m_now += 17));
  EXPECT_EQ(s.m_closings, 1);
  EXPECT_TRUE(m_host.m_calls.empty());
  EXPECT_FALSE(m_manager->Tick(m_now += 17));
  // The cursor position set above is replayed to the game as a move and a hover, so that the game
  // catches up with where the mouse went while the screen had the input.
  EXPECT_EQ(m_host.m_calls, (Log{"click reset", "move 400,300", "hover 400,300", "repaint"}));
  EXPECT_EQ(m_manager->GetTop(), -1);
  EXPECT_FALSE(m_manager->IsAnyScreenActive());
  EXPECT_TRUE(m_manager->AreScreensIdle());
  // The capture stays until the next first Open replaces it.
  EXPECT_NE(m_manager->GetCapturedScreen(), nullptr);
  ASSERT_TRUE(m_manager->OpenOptions());
  EXPECT_EQ(m_display.m_captures, 2);
}

TEST_F(ScreenManagerTest, NestedScreensShareOneCaptureAndTheLowerWaits) {
  ASSERT_TRUE(m_manager->OpenMenu());
  m_manager->Tick(m_now += 17);
  CTestScreen& menu = *m_screens[M::kMenu];
  CTestScreen& save = *m_screens[M::kSave];
  // Remembered to show that a second screen neither replaces the capture nor takes one of its own.
  // A new capture here would contain the menu instead of the game picture alone.
  CDibSurface* capture = m_manager->GetCapturedScreen();

  // The menu opens the save screen and waits in its closing phase.
  ASSERT_TRUE(m_manager->OpenSave());
  // Set by hand, since a plain test screen does not close itself when it opens another one. The
  // menu now has its closing pending but must not run it until it is on top again.
  menu.m_phase = CSystemScreen::kPhaseClosing;
  EXPECT_EQ(m_display.m_captures, 1);
  EXPECT_EQ(m_manager->GetCapturedScreen(), capture);
  EXPECT_EQ(save.GetLayerSurface(0), capture);
  m_manager->Tick(m_now += 17);
  EXPECT_EQ(save.m_phase, CSystemScreen::kPhaseRunning);
  EXPECT_EQ(menu.m_closings, 0);  // the lower screen is not updated

  save.m_phase = CSystemScreen::kPhaseClosing;
  m_host.m_cursor = Inside(TestButtonRect(1));
  // Two screens take four frames to leave: save closes, save is popped, the menu closes, the menu
  // is popped. The first three answer true, because the stack still holds something after each of
  // them.
  EXPECT_TRUE(m_manager->Tick(m_now += 17));  // save closes
  EXPECT_TRUE(m_manager->Tick(m_now += 17));  // save popped; the menu gets ResetMouse
  EXPECT_EQ(m_manager->GetTop(), 0);
  EXPECT_EQ(menu.m_closings, 0);
  EXPECT_TRUE(m_host.m_calls.empty());
  EXPECT_TRUE(m_manager->Tick(m_now += 17));  // the menu closes
  EXPECT_EQ(menu.m_closings, 1);
  EXPECT_TRUE(m_host.m_calls.empty());
  EXPECT_FALSE(m_manager->Tick(m_now += 17));  // popped: only now is the game given back
  // The same four calls as for a single screen, made once for the whole stack and not once per
  // popped screen.
  EXPECT_EQ(m_host.m_calls.size(), 4u);
}

TEST_F(ScreenManagerTest, OpenRefusesWithoutChangingAnything) {
  struct Case {
    const char* name;
    int32_t place;
    bool captureFails, startFails;
  } cases[] = {{"empty place (screen not built)", M::kLoad, false, false},
               {"place 7", 7, false, false},
               {"capture fails", M::kOptions, true, false},
               {"start fails", M::kOptions, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_display.m_captureFails = c.captureFails;
    // The failure is set on the options screen because that is the screen whose start is tried in
    // the last case.
    m_screens[M::kOptions]->m_failStart = c.startFails;
    const int32_t captures = m_display.m_captures;
    bool opened = false;
    switch (c.place) {
      case M::kLoad: opened = m_manager->OpenLoad(); break;
      case M::kOptions: opened = m_manager->OpenOptions(); break;
      // No open method leads to place 7, so this case tries the confirm and title places, which
      // this fixture leaves empty too. If either opened, the result would be true and the check
      // below would fail.
      default: opened = m_manager->OpenConfirm("x", nullptr, nullptr) || m_manager->OpenTitle(3); break;
    }
    EXPECT_FALSE(opened);
    EXPECT_EQ(m_manager->GetTop(), -1);
    EXPECT_FALSE(m_manager->IsAnyScreenActive());
    // An empty place has to be refused before a picture is taken. For the options cases the number
    // of captures is left open, as there the capture itself is part of what is tried.
    if (c.place != M::kOptions) {
      EXPECT_EQ(m_display.m_captures, captures);
    }
  }
  m_display.m_captureFails = false;
  m_screens[M::kOptions]->m_failStart = false;
  // Tick answers false on an empty stack without calling the host. The give-back belongs to
  // popping the last screen, not to the stack being empty.
  EXPECT_FALSE(m_manager->Tick(m_now += 17));
  EXPECT_TRUE(m_host.m_calls.empty());  // nothing was open, nothing given back
}

TEST_F(ScreenManagerTest, AnOpenScreenIsPushedAgainUntilTheStackIsFull) {
  // Opening does not look for a screen that is already on the stack: the same menu fills each
  // entry. The limit is the number of entries, so once full both the menu and another screen are
  // refused.
  for (int i = 0; i < M::kStackSize; ++i) ASSERT_TRUE(m_manager->OpenMenu()) << i;
  EXPECT_EQ(m_screens[M::kMenu]->m_log.size(), 0u);
  EXPECT_EQ(m_manager->GetTop(), M::kStackSize - 1);
  EXPECT_FALSE(m_manager->OpenMenu());
  EXPECT_FALSE(m_manager->OpenOptions());
  EXPECT_EQ(m_manager->GetTop(), M::kStackSize - 1);
  // Just the first open, on an empty stack, took a capture.
  EXPECT_EQ(m_display.m_captures, 1);
}

TEST_F(ScreenManagerTest, ScreensOfferedByTheirPlacesAndQueries) {
  m_manager->SetScreenType(M::kMenu, 4);
  m_manager->SetScreenResourceName(M::kMenu, 2, "menu.pxq");
  m_manager->SetScreenType(M::kLoad, 1);  // empty place: nothing
  EXPECT_EQ(m_screens[M::kMenu]->m_type, 4);
  EXPECT_STREQ(m_screens[M::kMenu]->GetResourceName(2), "menu.pxq");
  EXPECT_EQ(m_manager->GetScreen(M::kLoad), nullptr);
  // A place number past the end answers null, as an empty place does.
  EXPECT_EQ(m_manager->GetScreen(8), nullptr);
  EXPECT_TRUE(m_manager->NotifyGameLoaded());
  // With no screen in the load place there is no flag to report, so the answer stays false even
  // after a game was loaded.
  EXPECT_FALSE(m_manager->WasGameLoadedByLoadScreen());
  ASSERT_TRUE(m_manager->OpenMenu());
  m_manager->ResetScreen(M::kMenu);
  // The reset takes effect at once, without a Tick in between.
  EXPECT_FALSE(m_manager->IsScreenActive(M::kMenu));
}

// A screen that is opened with arguments and reports a loaded game, for the special places.
class CPlaceScreen : public CTestScreen, public CConfirmPlace, public CTitlePlace, public CLoadPlace {
 public:
  using CTestScreen::CTestScreen;
  // Records the arguments as the manager passed them and then starts like any test screen, so the
  // result of Start decides whether the open succeeds.
  bool Open(const char* text, ConfirmCallback callback, void* userData) override {
    m_opened = std::string("confirm ") + text;
    m_callback = callback;
    m_userData = userData;
    return Start();
  }
  bool StartTitle(int32_t variable) override {
    m_opened = "title " + std::to_string(variable);
    return Start();
  }
  // The flag is a plain member that the test sets itself. It shows when the manager reads it and
  // when it clears it.
  bool WasGameLoaded() const override { return m_loaded; }
  void ClearGameLoaded() override { m_loaded = false; }
  std::string m_opened;
  ConfirmCallback m_callback = nullptr;
  void* m_userData = nullptr;
  bool m_loaded = false;
};

// Needed for its address, which the test compares with the callback that reached the screen.
int32_t NoAnswer(int32_t, void*) { return 1; }

TEST(ScreenPlaces, ConfirmAndTitleOpenWithTheirArgumentsAndTheLoadFlagIsClearedOnGiveBack) {
  CScreenFakeDisplay display;
  AddTestScreenFiles(display);
  CScreenFakeWindow window;
  CScreenFakeManagerHost host;
  CPlaceScreen* places[8] = {};
  M manager(ScreenServices::Make(&display, &window, nullptr, nullptr), &host, nullptr,
            [&](int32_t place, const ScreenServices& s) -> std::unique_ptr<CSystemScreen> {
              // This factory builds a screen for whichever place it is asked for. A null place 7
              // below therefore shows that the manager leaves that place out by itself.
              auto screen = std::make_unique<CPlaceScreen>(s);
              places[place] = screen.get();
              return screen;
            });
  ASSERT_TRUE(manager.Create());
  EXPECT_EQ(manager.GetScreen(7), nullptr);  // place 7 stays empty
  int marker = 0;
  ASSERT_TRUE(manager.OpenConfirm("question", NoAnswer, &marker));
  EXPECT_EQ(places[M::kConfirm]->m_opened, "confirm question");
  EXPECT_EQ(places[M::kConfirm]->m_callback, &NoAnswer);
  EXPECT_EQ(places[M::kConfirm]->m_userData, &marker);
  ASSERT_TRUE(manager.OpenTitle(12));
  EXPECT_EQ(places[M::kTitle]->m_opened, "title 12");
  EXPECT_EQ(manager.GetTop(), 1);

  // Set although the load screen was never opened: the flag is read from the screen in the load
  // place, whatever the stack holds.
  places[M::kLoad]->m_loaded = true;
  EXPECT_TRUE(manager.WasGameLoadedByLoadScreen());
  uint32_t now = 0;
  // The title was opened last and is on top, so it has to go first. Each screen needs three
  // frames: opening, closing, pop. The confirm screen gets its opening frame only after the title
  // is gone.
  for (int32_t place : {M::kTitle, M::kConfirm}) {
    manager.Tick(now += 17);  // opening
    places[place]->m_phase = CSystemScreen::kPhaseClosing;
    manager.Tick(now += 17);  // closing
    EXPECT_TRUE(manager.WasGameLoadedByLoadScreen());
    manager.Tick(now += 17);  // popped
  }
  // The flag outlived the title's pop, since the confirm screen was still open. Only the pop that
  // empties the stack clears it.
  EXPECT_FALSE(manager.WasGameLoadedByLoadScreen());  // cleared with the give-back
  EXPECT_EQ(host.m_calls.size(), 4u);
}

// Pixel k of the slot's thumbnail in the save file: B, G, R bytes.
uint8_t ThumbByte(int32_t slot, size_t i) { return static_cast<uint8_t>(slot * 7 + i * 13 + 1); }

TEST_F(ScreenManagerTest, ThumbnailStripRowsHoldTheirSlots) {
  // One thumbnail is 112 x 84 pixels of 3 bytes, 28224 bytes in all. The strip stacks 60 of them,
  // which gives its 5040 rows.
  const uint32_t kThumb = 112 * 84 * 3;
  EXPECT_EQ(m_saves.m_thumbnailReads.size(), 60u);  // Create filled every slot
  // Neighbouring slots with different patterns, so that a thumbnail written one row too far would
  // show at the border between rows 335 and 336.
  for (int32_t slot : {3, 4}) {
    std::vector<uint8_t> t(kThumb);
    for (size_t i = 0; i < t.size(); ++i) t[i] = ThumbByte(slot, i);
    m_saves.m_slots[slot].thumbnail = t;
  }
  m_saves.m_slots[5].thumbnail.assign(112 * 3 * 10, 0x55);  // a short read: 10 rows
  ASSERT_TRUE(m_manager->LoadAllThumbnails());
  CDibSurface& strip = *m_manager->GetThumbnailStrip();
  EXPECT_EQ(strip.GetWidth(), 112);
  EXPECT_EQ(strip.GetHeight(), 5040);
  // The strip uses 4 bytes per pixel while the saved thumbnail uses 3, so columns are scaled by 4
  // here and file offsets by 3.
  auto pixel = [&](int32_t row, int32_t col) { return strip.GetRow(row) + col * 4; };
  // Slot 3 occupies rows 252-335; pixel k is (row 252 + k / 112, column k % 112) as B, G, R, 0.
  EXPECT_EQ(pixel(252, 0)[0], ThumbByte(3, 0));
  // Row 253 is the second row of the slot, so column 5 is pixel 112 + 5 = 117. Its third byte lies
  // at 117 * 3 + 2 = 353 in the file.
  EXPECT_EQ(pixel(252 + 1, 5)[2], ThumbByte(3, (112 + 5) * 3 + 2));
  EXPECT_EQ(pixel(335, 111)[1], ThumbByte(3, kThumb - 2));
  EXPECT_EQ(pixel(336, 0)[0], ThumbByte(4, 0));
  EXPECT_EQ(pixel(5 * 84 + 9, 0)[0], 0x55);
  // 3360 bytes are 10 full rows, so row 429 is the last one with data and row 430 the first
  // without.
  EXPECT_EQ(pixel(5 * 84 + 10, 0)[0], 0);  // past the short read: black
  EXPECT_EQ(pixel(251, 111)[0], 0);

  // Reloading slot 3 changes only its rows.
  std::vector<uint8_t> before(strip.GetBits(), strip.GetBits() + strip.GetStride() * 5040);
  m_saves.m_slots[3].thumbnail.assign(kThumb, 0x99);
  ASSERT_TRUE(m_manager->LoadSlotThumbnail(3));
  for (int32_t row = 0; row < 5040; ++row) {
    const bool inSlot = row >= 252 && row <= 335;
    // Compares the 112 visible pixels of each row with the copy. Rows 252 to 335 must all differ,
    // and they do: the old bytes varied along a row, so none of them was 0x99 throughout.
    const bool same = std::memcmp(strip.GetRow(row), before.data() + row * strip.GetStride(), 112 * 4) == 0;
    ASSERT_EQ(same, !inSlot) << row;
  }
  // The fourth byte stays 0 even though every byte of the thumbnail is 0x99.
  EXPECT_EQ(pixel(300, 50)[3], 0);
  // Valid slots are 0 to 59. The slot -1, which the text readers below accept, has no rows in the
  // strip.
  for (int32_t slot : {-1, 60, 1000}) EXPECT_FALSE(m_manager->LoadSlotThumbnail(slot));
}

TEST_F(ScreenManagerTest, SystemChannelsAreReleasedOnceTheyStopAfterTheScreensClosed) {
  ASSERT_TRUE(m_manager->OpenOptions());
  m_manager->Tick(m_now += 17);
  m_sound.m_playing = {40};  // the voice test plays on
  m_screens[M::kOptions]->m_phase = CSystemScreen::kPhaseClosing;
  EXPECT_EQ(TicksUntilGivenBack(5), 2);
  m_sound.m_playing = {40};  // closing released 39 and 40; the test voice started again
  m_sound.m_released.clear();
  // A channel is released only after it was seen playing and then found stopped. Without this
  // frame the manager would not know that 40 was in use.
  m_manager->Tick(m_now += 17);  // seen playing
  m_manager->Tick(m_now += 17);
  EXPECT_TRUE(m_sound.m_released.empty());
  m_sound.m_playing.clear();  // it ends
  m_manager->Tick(m_now += 17);
  EXPECT_EQ(m_sound.m_released, (std::vector<int32_t>{40}));
  m_manager->Tick(m_now += 17);
  EXPECT_EQ(m_sound.m_released.size(), 1u);  // released once
  // Channel 36 never played: never released. Nothing is released while a screen is open.
  m_sound.m_playing = {35};
  // Lets the manager see channel 35 playing. The channel then stops while the options screen is
  // open, and the following Tick must leave it alone.
  m_manager->Tick(m_now += 17);
  ASSERT_TRUE(m_manager->OpenOptions());
  m_sound.m_playing.clear();
  m_sound.m_released.clear();
  m_manager->Tick(m_now += 17);
  EXPECT_TRUE(m_sound.m_released.empty());
}

TEST(SystemSounds, InterfaceSoundsAreSilentWhileEffectsAreMuted) {
  struct Case {
    bool available, muted, respectMute;
    const char* name;
    bool result, played;
  } cases[] = {
      {true, false, true, "TITLE01", true, true},  {true, true, true, "TITLE02", true, false},
      {true, true, false, "TITLE03", true, true},  {false, false, true, "TITLE01", false, false},
      {true, false, true, nullptr, false, false},
  };
  for (const Case& c : cases) {
    CScreenFakeSound sound;
    sound.m_available = c.available;
    sound.m_effectMute = c.muted;
    EXPECT_EQ(PlaySystemSound(sound, c.name, c.respectMute), c.result);
    EXPECT_EQ(sound.m_effects.size(), c.played ? 1u : 0u);
  }
}

TEST(SystemSounds, TheManagerPlaysThemOnceItsScreensExist) {
  CScreenFakeSound sound;
  // Only the sound service is given; display, window, host, saves and the screen factory are left
  // out. Create succeeds all the same, and system sounds work after it but not before.
  M manager(ScreenServices::Make(nullptr, nullptr, &sound, nullptr), nullptr, nullptr);
  EXPECT_FALSE(manager.PlaySystemSound(kSoundDecide, true));
  EXPECT_TRUE(manager.Create());
  EXPECT_TRUE(manager.PlaySystemSound(kSoundDecide, true));
  EXPECT_EQ(sound.m_effects, (std::vector<std::string>{"TITLE01"}));
  EXPECT_FALSE(manager.OpenMenu());  // no screens are built in the places yet
}

TEST(SystemSounds, VoiceFilesPlayOnChannel40) {
  struct Case {
    const char* name;
    int32_t level;
    // The value tells whether the file can be read: 1 loads, 0 exists but fails. A name that is
    // not in the map is a missing file.
    std::map<std::string, int32_t> files;
    bool result;
    std::vector<std::string> calls;
    bool reported;
  } cases[] = {
      {"v001", -1, {{"v001.ogg", 1}}, true, {"load v001.ogg 40", "volume 40 77", "play 40"}, false},
      {"v001.wav", 200, {{"v001.wav", 1}}, true, {"load v001.wav 40", "volume 40 200", "play 40"}, false},
      {"v002", -1, {}, false, {"load v002.ogg 40"}, false},
      {"bad", -1, {{"bad.ogg", 0}}, false, {"load bad.ogg 40"}, true},
  };
  // A name without an extension gets .ogg; one that has an extension is used as it is. Level -1
  // takes the voice level of the sound service, 77 here. A missing file fails silently, while a
  // file that exists but cannot be read also shows a message.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CScreenFakeSound sound;
    CScreenFakeWindow window;
    sound.m_voiceFiles = c.files;
    sound.m_voiceLevel = 77;
    const ScreenServices s = ScreenServices::Make(nullptr, &window, &sound, nullptr);
    EXPECT_EQ(PlayVoiceFile(s, c.name, true, c.level), c.result);
    EXPECT_EQ(sound.m_calls, c.calls);
    EXPECT_EQ(window.m_messages.size(), c.reported ? 1u : 0u);
    if (c.reported) {
      EXPECT_EQ(window.m_messages[0], SjisText("効果音テスト用ファイルの読み込みに失敗しました。"));
    }
  }
  CScreenFakeSound muted;
  muted.m_effectMute = 1;
  // The effect mute silences this voice too. As with the interface sounds that is a success, and
  // nothing is loaded.
  EXPECT_TRUE(PlayVoiceFile(ScreenServices::Make(nullptr, nullptr, &muted, nullptr), "v", true, -1));
  EXPECT_TRUE(muted.m_calls.empty());
  EXPECT_FALSE(PlayVoiceFile(ScreenServices{}, "v", false, -1));  // no sound
}

TEST(SystemSounds, TheVoiceTestTriesNumberedNamesFromTheClock) {
  struct Case {
    uint32_t time;
    int32_t count;
    std::set<std::string> present;
    std::vector<std::string> tried;
    bool result;
  } cases[] = {
      // t = 10: ((10 + 1) mod 7 + 1) mod 7 + 1 = 6, then 7, 1, 2 ...
      {10, 7, {"vt2"}, {"vt6", "vt7", "vt1", "vt2"}, true},
      {5, 7, {}, {"vt1", "vt2", "vt3", "vt4", "vt5", "vt6", "vt7", "vt"}, false},
      {5, 7, {"vt"}, {"vt1", "vt2", "vt3", "vt4", "vt5", "vt6", "vt7", "vt"}, true},
      {0, 0, {"vt"}, {"vt"}, true},  // no numbered names: the base name
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    CScreenFakeSound sound;
    sound.m_time = c.time;
    sound.m_testCount = c.count;
    for (const std::string& n : c.present) sound.m_voiceFiles[n] = 1;
    EXPECT_EQ(PlayTestVoice(ScreenServices::Make(nullptr, nullptr, &sound, nullptr), "vt", false, 9), c.result);
    std::vector<std::string> tried;
    for (const std::string& call : sound.m_calls)
      if (call.rfind("load ", 0) == 0) tried.push_back(call.substr(5, call.size() - 8));
    EXPECT_EQ(tried, c.tried);
  }
}

TEST(SystemSounds, VolumesAndMutesReachEveryChannelOfTheirClass) {
  CScreenFakeSound sound;
  SetEffectVolumeAll(sound, 100);
  // 33 entries are channels 0 to 31 and the system channel 39. This is checked before the lookups
  // below, because operator[] would add a missing entry and change the size.
  EXPECT_EQ(sound.m_volumes.size(), 33u);
  EXPECT_EQ(sound.m_volumes[31], 100);
  EXPECT_EQ(sound.m_volumes[39], 100);
  // Channel 32 belongs to the voices. It is asked for with count, which adds nothing to the map.
  EXPECT_EQ(sound.m_volumes.count(32), 0u);
  SetVoiceVolumeAll(sound, 50);
  EXPECT_EQ(sound.m_volumes[32], 50);
  EXPECT_EQ(sound.m_volumes[40], 50);
  SetMusicVolumeAll(sound, 20);
  EXPECT_EQ(sound.m_volumes[33], 20);
  // Music volume and music mute also cover the CD level and the CD mute, which explains the four
  // flags from three calls below.
  EXPECT_EQ(sound.m_cdLevel, 20);
  SetMusicMuteAll(sound, 1);
  SetEffectMuteAll(sound, 1);
  SetVoiceMuteAll(sound, 1);
  EXPECT_EQ(sound.m_musicMute + sound.m_cdMute + sound.m_effectMute + sound.m_voiceMute, 4);
  // The argument is an index among the system channels and not a channel number: 5 stands for
  // channel 40. 6 is past the last one and releases nothing.
  StopSystemChannel(sound, 5);
  StopSystemChannel(sound, 6);  // not a system channel
  EXPECT_EQ(sound.m_released, (std::vector<int32_t>{40}));
  CScreenFakeWindow window;
  SetMenuAllowed(window, 0);
  EXPECT_EQ(window.m_menuAllowed, 0);
}

TEST(SlotReaders, TextsAndTimesOfExistingSlots) {
  CScreenFakeSaves saves;
  // A slot holds two texts of 80 bytes each, the second starting at byte 80. The copy below gives
  // the second one a terminator; the first keeps its 80 letters without one.
  std::vector<uint8_t> texts(160, 'a');  // neither text terminated
  std::memcpy(texts.data() + 80, "second", 7);
  saves.m_slots[2] = {{2026, 12, 6, 19, 3, 4, 5, 0}, texts, {}};
  saves.m_slots[-1] = {{2000, 1, 0, 1, 0, 0, 0, 0}, {'q', 0}, {}};
  char out[80];
  ASSERT_TRUE(ReadSlotFirstText(saves, 2, out, sizeof out));
  // The reader must not run on into the second text. It gives up the last of the 80 bytes for the
  // terminator, which leaves 79 letters.
  EXPECT_EQ(std::strlen(out), 79u);  // cut at the text's last byte
  ASSERT_TRUE(ReadSlotSecondText(saves, 2, out, sizeof out));
  EXPECT_STREQ(out, "second");
  char small[4];
  // The size of the caller's buffer limits the copy as well: 4 bytes hold 3 letters and the
  // terminator.
  ASSERT_TRUE(ReadSlotSecondText(saves, 2, small, sizeof small));
  EXPECT_STREQ(small, "sec");
  ASSERT_TRUE(ReadSlotFirstText(saves, -1, out, sizeof out));
  EXPECT_STREQ(out, "q");
  // For a slot that does not exist the output is emptied, so the caller never sees the text of the
  // previous read.
  EXPECT_FALSE(ReadSlotFirstText(saves, 7, out, sizeof out));
  EXPECT_STREQ(out, "");
  SlotSaveTime t;
  ASSERT_TRUE(ReadSlotSaveTime(saves, 2, t));
  EXPECT_EQ(t.year, 2026);
  EXPECT_EQ(t.minute, 4);
  EXPECT_FALSE(ReadSlotSaveTime(saves, 7, t));
  // Slot -1 exists in the fake above but not in the empty set of saves, so the same number fails
  // here.
  EXPECT_FALSE(ReadSlotSaveTime(CScreenSaves::None(), -1, t));
}

}  // namespace
