// The sample game end to end inside the process: the application on the headless platform
// plays the game the build made, on the virtual clock, from its opening to its end through the
// main window's input; the window shows the expected picture at each wait, and the VRAM log
// replays into the same slots.
#include <gtest/gtest.h>

#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "app/MainWnd.h"
#include "graphics/Display.h"
#include "graphics/ImageArchive.h"
#include "platform/AudioDevice.h"
#include "platform/HeadlessBackend.h"
#include "platform/InstanceLock.h"
#include "platform/ProgramFolder.h"
#include "platform/ShiftJis.h"
#include "platform/VirtualKeys.h"
#include "script/ScriptEngine.h"
#include "screens/SystemScreenManager.h"
#include "script/ScriptVars.h"
#include "sound/SoundManager.h"
#include "tests/support/ShellFixture.h"
#include "tools/lib/PackWriter.h"
#include "tools/lib/QsxAssembler.h"
#include "tools/lib/SampleGame.h"
#include "tools/lib/SampleMovie.h"
#include "tools/lib/SampleScenes.h"
#include "tools/lib/SampleScreens.h"
#include "tools/lib/SampleWindow.h"

namespace {

// Pictures for a second display from the running game's picture archive; no window.
class CReplayHost : public CNoDisplayWindow, public CNoDisplayGame {
 public:
  void RepaintNow(const SurfaceRect&) override {}
  uint8_t* GetCanvasPixels() override { return m_canvas.data(); }
  int32_t GetCanvasPitch() override { return 800 * 4; }
  void PresentCanvas(const SurfaceRect&) override {}
  std::unique_ptr<CDibSurface> LoadSurface(const char* name, bool quiet) override {
    return g_mainWnd->m_imageArchive->LoadSurface(name, quiet);
  }
  std::vector<uint8_t> m_canvas = std::vector<uint8_t>(800 * 600 * 4, 0);
};

// Each pixel of the canvas against the expected picture, but for the wait indicator, which moves
// while the game waits; the first few that differ are named.
int CountWrongPixels(const std::vector<uint8_t>& expected, const std::string& what) {
  SurfaceRect indicator = sample_window::IndicatorRect();
  indicator = {indicator.left + sample_window::kWindowPos.x, indicator.top + sample_window::kWindowPos.y,
               indicator.right + sample_window::kWindowPos.x,
               indicator.bottom + sample_window::kWindowPos.y};
  if (expected.size() != size_t(800) * 600 * 4) {
    ADD_FAILURE() << "no picture for " << what;
    return -1;
  }
  const uint8_t* canvas = g_mainWnd->GetCanvasPixels();
  int wrong = 0;
  for (int32_t y = 0; y < 600; ++y)
    for (int32_t x = 0; x < 800; ++x) {
      if (x >= indicator.left && x < indicator.right && y >= indicator.top && y < indicator.bottom)
        continue;
      const uint8_t* c = canvas + (size_t(y) * 800 + x) * 4;
      const uint8_t* e = &expected[(size_t(y) * 800 + x) * 4];
      if (c[0] != e[0] || c[1] != e[1] || c[2] != e[2]) {
        if (wrong++ < 5)
          ADD_FAILURE() << what << ": pixel (" << x << ", " << y << "): " << int(c[2]) << ","
                        << int(c[1]) << "," << int(c[0]) << " expected " << int(e[2]) << ","
                        << int(e[1]) << "," << int(e[0]);
      }
    }
  return wrong;
}

class SampleGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char cwd[PATH_MAX];
    m_oldCwd = getcwd(cwd, sizeof cwd) ? cwd : "/";
    char tmpl[] = "/tmp/qvsampleXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    m_folder = std::string(tmpl) + "/";
    // A copy: the engine writes its setup and save files into the game folder.
    std::filesystem::copy(QV_BINARY_DIR "/sample", m_folder,
                          std::filesystem::copy_options::recursive);
    ASSERT_TRUE(SetProgramFolderPath(m_folder));
    CInstanceLock::SetLockFolder(tmpl);
    m_backend.SetTime(1000);
    // Sound plays into a sink that lets the output pass with the virtual clock, so that the
    // voice lines end as they would.
    m_oldSink = CAudioDevice::GetSinkKind();
    CAudioDevice::SetSinkKind(AudioSinkKind::Null);
    SetPlatform(&m_backend);
    ResetShellGlobals();
  }
  void TearDown() override {
    ResetShellGlobals();
    SetPlatform(nullptr);
    CAudioDevice::SetSinkKind(m_oldSink);
    CInstanceLock::SetLockFolder("");
    if (chdir(m_oldCwd.c_str()) != 0) std::perror("chdir");
    std::error_code ec;
    std::filesystem::remove_all(m_folder, ec);
  }

  // Replaces the sample's START by `source`.
  void ReplaceStart(const std::string& source) {
    std::string error;
    std::vector<uint8_t> start = BuildQsx(source, &error);
    ASSERT_EQ(error, "");
    std::vector<uint8_t> pack;
    ASSERT_TRUE(BuildZkPack({PackFileSpec{"START.qsx", start}}, PackOrder::sorted, &pack));
    ASSERT_TRUE(WriteBytesToFile(m_folder + "QSX", pack));
  }
  // Idle passes 5 ms apart until the script halts or stops; the effects themselves move the
  // virtual clock while they wait.
  void RunToHalt(CScriptEngine* engine) {
    for (int passes = 0; passes < 20000 && engine->GetState() != 255 && !engine->IsStopped();
         ++passes) {
      m_backend.AdvanceTime(5);
      g_theApp.OnIdle(0);
    }
  }

  // The player's input: idle passes 5 ms apart, the left button pressed or released at a point
  // (the cursor moved there first), a click, a key.
  void Passes(int n) {
    for (int i = 0; i < n; ++i) {
      m_backend.AdvanceTime(5);
      if (CSoundManager* sound = g_mainWnd ? g_mainWnd->GetSoundManager() : nullptr)
        if (CAudioDevice* device = sound->GetDevice()) device->Advance(5);
      g_theApp.OnIdle(0);
    }
  }
  void Button(bool down, PlatformPoint at, MouseButton button = MouseButton::Left) {
    PlatformEvent e;
    e.type = down ? PlatformEventType::ButtonDown : PlatformEventType::ButtonUp;
    e.button = button;
    e.point = at;
    e.keyFlags = down ? (button == MouseButton::Left ? kMkLButton : kMkRButton) : 0;
    m_backend.SetCursorPosition(at);
    m_backend.ScheduleEvent(m_backend.GetTimeMs(), e);
    g_theApp.PumpMessages();
    Passes(3);
  }
  void RightClick(PlatformPoint at) {
    Button(true, at, MouseButton::Right);
    Button(false, at, MouseButton::Right);
  }
  void Press(uint32_t vk) {
    Key(true, vk);
    Key(false, vk);
  }
  void Click(PlatformPoint at) {
    PlatformEvent move;
    move.type = PlatformEventType::MouseMove;
    move.point = at;
    m_backend.SetCursorPosition(at);
    m_backend.PushEvent(move);
    g_theApp.PumpMessages();
    Passes(2);
    Button(true, at);
    Button(false, at);
  }
  void Key(bool down, uint32_t vk) {
    PlatformEvent e;
    e.type = down ? PlatformEventType::KeyDown : PlatformEventType::KeyUp;
    e.vk = vk;
    e.repeat = 1;
    m_backend.ScheduleEvent(m_backend.GetTimeMs(), e);
    g_theApp.PumpMessages();
    Passes(2);
  }
  // The game opens at its title: waits for the title's opening, checks its picture and presses
  // its start button. A game whose title screen does not open goes straight on.
  void StartFromTitle() {
    CSystemScreenManager* screens = g_mainWnd->m_screenManager;
    bool open = false;
    for (int i = 0; i < 200 && !open; ++i) {
      open = screens && screens->IsScreenActive(CSystemScreenManager::kTitle);
      if (!open) Passes(1);
    }
    if (!open) return;
    m_backend.SetCursorPosition({100, 100});
    Passes(400);  // the full opening: three crossfades, 1.8 s
    EXPECT_EQ(CountWrongPixels(ComputeSampleCheckpoint("title"), "title"), 0);
    SurfaceRect start = sample_screens::TitleButton(0);
    Click({(start.left + start.right) / 2, (start.top + start.bottom) / 2});
    for (int i = 0; i < 200 && screens->IsScreenActive(CSystemScreenManager::kTitle); ++i) Passes(1);
    EXPECT_FALSE(screens->IsScreenActive(CSystemScreenManager::kTitle));
  }
  // Runs the game until the engine is in the state; the passes it took, or -1.
  int RunToState(int32_t state, int limit) {
    CScriptEngine* engine = g_mainWnd->m_scriptEngine;
    for (int passes = 0; passes < limit; ++passes) {
      if (engine->GetState() == state) return passes;
      if (engine->IsStopped()) return -1;
      Passes(1);
    }
    return -1;
  }

  CHeadlessBackend m_backend;
  std::string m_folder;
  std::string m_oldCwd;
  AudioSinkKind m_oldSink = AudioSinkKind::Sdl;
};

// Each canvas pixel's B, G, R against the colour.
int CountCanvasPixelsNot(uint8_t r, uint8_t g, uint8_t b) {
  const uint8_t* canvas = g_mainWnd->GetCanvasPixels();
  int n = 0;
  for (size_t i = 0; i < size_t(800) * 600; ++i)
    if (canvas[i * 4] != b || canvas[i * 4 + 1] != g || canvas[i * 4 + 2] != r) ++n;
  return n;
}

TEST_F(SampleGameTest, PlaysToItsDialogueAndItsLogReplays) {
  ASSERT_TRUE(g_theApp.InitInstance());
  StartFromTitle();
  ASSERT_NE(g_mainWnd, nullptr);
  ASSERT_NE(g_mainWnd->m_display, nullptr);
  CScriptEngine* engine = g_mainWnd->m_scriptEngine;
  ASSERT_NE(engine, nullptr);
  // The opening plays, the window types the first line and the script waits for a click.
  CDisplay* display = g_mainWnd->m_display;
  for (int passes = 0; passes < 40000 && engine->GetState() != -10 && !engine->IsStopped();
       ++passes) {
    m_backend.AdvanceTime(5);
    g_theApp.OnIdle(0);
  }
  ASSERT_EQ(engine->GetState(), -10) << "the dialogue never waited for a click";
  EXPECT_TRUE(m_backend.MessageBoxes().empty());
  EXPECT_EQ(g_mainWnd->m_menuAllowed, 1);  // the right button opens the menu while it waits

  // The window shows the town with the message window over it.
  EXPECT_EQ(CountWrongPixels(ComputeSampleCheckpoint("dialogue"), "dialogue"), 0);

  // The log of this moment, replayed as after loading a game: pictures come back through the
  // shown slot's records. The opening's last crossfade covered the whole shown slot with the
  // town, so the town's slot is what the log carries and is rebuilt exactly; the shown slot gets
  // its fills and is drawn again by the loading script, here by that copy.
  uint32_t size = 0;
  std::unique_ptr<uint8_t[]> block = display->SerializeVramLog(size);
  ASSERT_NE(block, nullptr);
  CReplayHost host;
  CDisplay replay(&host, &host);
  ASSERT_EQ(replay.Init(), 1);
  ASSERT_TRUE(replay.RestoreVramLog(block.get(), size));
  replay.CopyVram(2, 0, 0, 800, 600, 0, 0, 0);
  for (int32_t slot : {0, 2}) {
    const CDibSurface* a = display->GetVram(slot);
    const CDibSurface* b = replay.GetVram(slot);
    ASSERT_NE(a, nullptr) << "slot " << slot;
    ASSERT_NE(b, nullptr) << "slot " << slot;
    ASSERT_EQ(a->GetWidth(), b->GetWidth()) << "slot " << slot;
    ASSERT_EQ(a->GetHeight(), b->GetHeight()) << "slot " << slot;
    int differing = 0;
    for (int32_t y = 0; y < a->GetHeight(); ++y)
      for (int32_t x = 0; x < a->GetWidth(); ++x) {
        const uint8_t* p = a->GetRow(y) + x * 4;
        const uint8_t* q = b->GetRow(y) + x * 4;
        if (p[0] != q[0] || p[1] != q[1] || p[2] != q[2]) ++differing;
      }
    EXPECT_EQ(differing, 0) << "slot " << slot;
  }
}

// A player of the whole game through the main window's input: left clicks on the picture
// through the dialogue, the answer picked with a click in the message window, the area picked
// with the cursor over it and a click, and the click on the end picture. At each wait the
// window shows the picture the checkpoint names.
struct PlayCase {
  int answer;
  int area;                // 1-3 the lanterns, 4 the moon
  bool byReflection;       // the moon picked on its reflection (through the layout mask)
};

class SamplePlayTest : public SampleGameTest, public ::testing::WithParamInterface<PlayCase> {};

TEST_P(SamplePlayTest, PlaysFromTheOpeningToTheEnd) {
  const PlayCase& c = GetParam();
  ASSERT_TRUE(g_theApp.InitInstance());
  StartFromTitle();
  CScriptEngine* engine = g_mainWnd->m_scriptEngine;
  const PlatformPoint neutral{400, 200};  // on the picture, away from every area
  int32_t ax = 0, ay = 0;
  GetSampleAnswerPoint(c.answer, ax, ay);
  SurfacePoint areaPoint =
      c.byReflection ? sample_scenes::ReflectionPoint() : sample_scenes::AreaPoint(c.area);
  std::vector<std::string> seen;
  bool answered = false, picked = false;
  int clicks = 0;
  bool ended = false;
  for (int passes = 0; passes < 40000 && !ended && !engine->IsStopped(); ++passes) {
    Passes(1);
    switch (engine->GetState()) {
      case -10:  // a click wait in the dialogue
        if (answered && std::find(seen.begin(), seen.end(), "answer") == seen.end()) {
          seen.push_back("answer");
          EXPECT_EQ(CountWrongPixels(ComputeSampleCheckpoint("answer" + std::to_string(c.answer)),
                                     "answer"), 0);
        }
        if (picked && std::find(seen.begin(), seen.end(), "area") == seen.end()) {
          seen.push_back("area");
          EXPECT_EQ(CountWrongPixels(ComputeSampleCheckpoint("area" + std::to_string(c.area)),
                                     "area"), 0);
        }
        Click(neutral);
        ++clicks;
        break;
      case 24:  // the choice in the window
        Click({ax, ay});
        answered = true;
        break;
      case 133:  // the choice of areas
        if (!picked) {
          Passes(5);
          EXPECT_EQ(CountWrongPixels(ComputeSampleCheckpoint("river"), "river"), 0);
          seen.push_back("river");
        }
        Click({areaPoint.x, areaPoint.y});
        picked = true;
        break;
      case -13:  // the end picture waits for a click
        seen.push_back("end");
        EXPECT_EQ(CountWrongPixels(ComputeSampleCheckpoint("end"), "end"), 0);
        Click(neutral);
        ended = true;
        break;
      default:
        break;
    }
  }
  ASSERT_TRUE(ended) << "the game never ended (" << clicks << " clicks)";
  // The end goes back to the title, and from there (without a title screen) into the story.
  Passes(20);
  EXPECT_FALSE(engine->IsStopped());
  EXPECT_TRUE(engine->GetScenarioName() == "TITLE.qsx" || g_mainWnd->m_display->IsMoviePlaying())
      << engine->GetScenarioName();
  EXPECT_EQ(engine->GetVars()->Get(10), c.answer);
  EXPECT_EQ(engine->GetVars()->Get(20), c.area);
  EXPECT_EQ(seen, (std::vector<std::string>{"answer", "river", "area", "end"}));
  EXPECT_TRUE(m_backend.MessageBoxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Paths, SamplePlayTest,
                         ::testing::Values(PlayCase{0, 1, false}, PlayCase{1, 3, false},
                                           PlayCase{0, 4, true}));

// Holding Ctrl skips the dialogue: from the first line the game runs on to the choice in the
// window without a click, quickly, and goes on waiting for clicks once Ctrl is up.
TEST_F(SampleGameTest, CtrlSkipsTheDialogueToTheChoice) {
  ASSERT_TRUE(g_theApp.InitInstance());
  StartFromTitle();
  ASSERT_GE(RunToState(-10, 40000), 0);
  m_backend.SetCursorPosition({400, 200});
  Key(true, VK_CONTROL);
  int passes = RunToState(24, 4000);
  ASSERT_GE(passes, 0) << "the skip never reached the choice";
  EXPECT_LT(passes, 600);  // six lines in under 3 s of game time
  Key(false, VK_CONTROL);
  EXPECT_EQ(g_mainWnd->m_scriptEngine->m_ctrlSkip, 0);
}

// The auto button on the message window turns auto advance on: the lines go on by themselves
// to the choice, each after its delay, and the button shows pressed.
TEST_F(SampleGameTest, TheAutoButtonAdvancesTheDialogueByItself) {
  ASSERT_TRUE(g_theApp.InitInstance());
  StartFromTitle();
  CScriptEngine* engine = g_mainWnd->m_scriptEngine;
  ASSERT_GE(RunToState(-10, 40000), 0);
  SurfaceRect autoButton = sample_window::ButtonScreenRect(5);
  Click({(autoButton.left + autoButton.right) / 2, (autoButton.top + autoButton.bottom) / 2});
  EXPECT_TRUE(engine->IsAutoMode());
  m_backend.SetCursorPosition({400, 200});
  int passes = RunToState(24, 20000);
  ASSERT_GE(passes, 0) << "auto advance never reached the choice; state " << engine->GetState() << " message " << engine->m_messageId << " due " << engine->m_autoDue << " now " << m_backend.GetTimeMs();
  EXPECT_GT(passes, 6 * 200);  // each line waits at least a second
  EXPECT_TRUE(engine->IsAutoMode());
}

PlatformPoint Centre(const SurfaceRect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// At a wait in the dialogue a right click opens the menu, and each of its four buttons opens its
// screen; Esc goes back to the dialogue, which still waits.
TEST_F(SampleGameTest, TheMenuOnARightClickOpensItsFourScreens) {
  ASSERT_TRUE(g_theApp.InitInstance());
  StartFromTitle();
  CScriptEngine* engine = g_mainWnd->m_scriptEngine;
  CSystemScreenManager* screens = g_mainWnd->m_screenManager;
  ASSERT_GE(RunToState(-10, 40000), 0);
  Click({400, 200});  // on to the second line: the log holds two pages for the backlog
  ASSERT_GE(RunToState(-10, 4000), 0);
  const struct {
    int32_t button;
    int32_t place;
  } cases[] = {{0, CSystemScreenManager::kSave},
               {1, CSystemScreenManager::kLoad},
               {2, CSystemScreenManager::kOptions},
               {3, CSystemScreenManager::kBacklog}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    RightClick({400, 200});
    Passes(100);
    ASSERT_TRUE(screens->IsScreenActive(CSystemScreenManager::kMenu));
    Click(Centre(sample_screens::MenuButton(c.button)));
    Passes(200);
    EXPECT_TRUE(screens->IsScreenActive(c.place));
    for (int i = 0; i < 4 && screens->IsAnyScreenActive(); ++i) {
      Press(VK_ESCAPE);
      Passes(200);
    }
    EXPECT_FALSE(screens->IsAnyScreenActive());
    EXPECT_EQ(engine->GetState(), -10);
  }
}

// F3 at a wait quick-saves (after the notice), F4 later asks and loads it back: the window
// shows the saved line again.
TEST_F(SampleGameTest, QuickSaveAndQuickLoadWithF3AndF4) {
  ASSERT_TRUE(g_theApp.InitInstance());
  StartFromTitle();
  ASSERT_GE(RunToState(-10, 40000), 0);
  EXPECT_FALSE(g_mainWnd->HasQuickSave());
  Press(VK_F3);
  Passes(600);  // the notice answers itself after 2 s, then the slot is written
  EXPECT_TRUE(g_mainWnd->HasQuickSave());
  for (int line = 0; line < 2; ++line) {
    Click({400, 200});
    ASSERT_GE(RunToState(-10, 4000), 0);
  }
  Press(VK_F4);
  Passes(100);
  ASSERT_TRUE(g_mainWnd->m_screenManager->IsScreenActive(CSystemScreenManager::kConfirm));
  Press(VK_RETURN);  // yes
  Passes(400);
  EXPECT_FALSE(g_mainWnd->m_screenManager->IsAnyScreenActive());
  ASSERT_GE(RunToState(-10, 4000), 0)
      << "state " << g_mainWnd->m_scriptEngine->GetState() << " stopped "
      << g_mainWnd->m_scriptEngine->IsStopped() << " in " << g_mainWnd->m_scriptEngine->GetScenarioName()
      << " boxes " << m_backend.MessageBoxes().size() << " "
      << (m_backend.MessageBoxes().empty() ? "" : SjisToUtf8(m_backend.MessageBoxes()[0].textSjis));
  EXPECT_EQ(CountWrongPixels(ComputeSampleCheckpoint("loaded"), "loaded"), 0);
  EXPECT_EQ(g_mainWnd->m_scriptEngine->GetVars()->Get(1), 1);
}

TEST(SampleCheckpoints, AreDistinctPictures) {
  std::vector<std::vector<uint8_t>> pictures;
  for (const std::string& name : SampleCheckpoints()) {
    pictures.push_back(ComputeSampleCheckpoint(name));
    EXPECT_EQ(pictures.back().size(), size_t(800) * 600 * 4) << name;
  }
  for (size_t i = 0; i < pictures.size(); ++i)
    for (size_t j = i + 1; j < pictures.size(); ++j)
      EXPECT_NE(pictures[i], pictures[j]) << SampleCheckpoints()[i] << " " << SampleCheckpoints()[j];
  EXPECT_TRUE(ComputeSampleCheckpoint("nowhere").empty());
}

TEST_F(SampleGameTest, ScreenFadeWithMusicEndsThroughTheFrameTick) {
  ReplaceStart(
      "80 v:1 v:800 v:600\n"
      "81 v:0 v:0 v:0\n"
      "83 v:1 u8:10 u8:200 u8:30\n"
      "87 u8:0 v:1 v:0 v:0 v:800 v:600 v:0 v:0 v:0\n"
      "85 v:500 u8:200 u8:40 u8:40 u8:1\n"
      "halt\n");
  ASSERT_TRUE(g_theApp.InitInstance());
  g_mainWnd->m_menuAllowed = 1;
  CScriptEngine* engine = g_mainWnd->m_scriptEngine;
  RunToHalt(engine);
  ASSERT_EQ(engine->GetState(), 255);
  EXPECT_EQ(CountCanvasPixelsNot(200, 40, 40), 0);
  EXPECT_EQ(g_mainWnd->m_mediaFadePending, 0);
  EXPECT_EQ(g_mainWnd->m_effectThreadBusy, 0);
  EXPECT_EQ(g_mainWnd->m_menuAllowed, 1);  // given back when the fade ended
}

// The sample's frame movie plays before the pictures: the window shows its frames in order,
// each as the movie draws it (the middle column and row are compared), then the game goes on.
TEST_F(SampleGameTest, PlaysItsFrameMovieIntoTheWindow) {
  ASSERT_TRUE(g_theApp.InitInstance());
  StartFromTitle();
  CDisplay* display = g_mainWnd->m_display;
  std::vector<RvmPicture> frames;
  for (uint32_t n = 1; n <= kSampleMovieFrames; ++n) frames.push_back(DrawSampleMovieFrame(n));
  auto canvasShows = [&](const RvmPicture& frame) {
    const uint8_t* canvas = g_mainWnd->GetCanvasPixels();
    auto same = [&](int32_t x, int32_t y) {
      const uint8_t* c = canvas + (size_t(y) * 800 + x) * 4;
      return (uint32_t(c[2]) << 16 | uint32_t(c[1]) << 8 | c[0]) == frame[size_t(y) * 800 + x];
    };
    for (int32_t y = 0; y < 600; ++y)
      if (!same(400, y)) return false;
    for (int32_t x = 0; x < 800; ++x)
      if (!same(x, 300)) return false;
    return true;
  };
  bool played = false;
  size_t next = 0;  // the frame expected next
  for (int passes = 0; passes < 20000; ++passes) {
    m_backend.AdvanceTime(5);
    g_theApp.OnIdle(0);
    if (display->IsMoviePlaying()) played = true;
    else if (played) break;
    if (next < frames.size() && canvasShows(frames[next])) ++next;
  }
  EXPECT_TRUE(played);
  EXPECT_EQ(next, frames.size()) << "frame " << next + 1 << " never reached the window";
  // The movie ended and was released; the script has gone on to the pictures.
  EXPECT_FALSE(display->IsMoviePlaying());
  EXPECT_FALSE(g_mainWnd->m_scriptEngine->IsStopped());
}

}  // namespace
