// The sample game end to end inside the process: the application on the headless platform
// plays the game the build made, on the virtual clock, until its script halts; the window then
// shows the picture the game ends on, and the VRAM log replays into the same slots.
#include <gtest/gtest.h>

#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "app/MainWnd.h"
#include "graphics/Display.h"
#include "graphics/ImageArchive.h"
#include "platform/HeadlessBackend.h"
#include "platform/InstanceLock.h"
#include "platform/ProgramFolder.h"
#include "script/ScriptEngine.h"
#include "script/ScriptVars.h"
#include "tests/support/ShellFixture.h"
#include "tools/lib/PackWriter.h"
#include "tools/lib/QsxAssembler.h"
#include "tools/lib/SampleGame.h"
#include "tools/lib/SampleMovie.h"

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
    SetPlatform(&m_backend);
    ResetShellGlobals();
  }
  void TearDown() override {
    ResetShellGlobals();
    SetPlatform(nullptr);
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

  CHeadlessBackend m_backend;
  std::string m_folder;
  std::string m_oldCwd;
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
  ASSERT_NE(g_mainWnd, nullptr);
  ASSERT_NE(g_mainWnd->m_display, nullptr);
  CScriptEngine* engine = g_mainWnd->m_scriptEngine;
  ASSERT_NE(engine, nullptr);
  // The script types its dialogue into the message window and waits there at a full page.
  CDisplay* display = g_mainWnd->m_display;
  for (int passes = 0; passes < 40000 && !display->MsgWndIsWaitingForClick() && !engine->IsStopped();
       ++passes) {
    m_backend.AdvanceTime(5);
    g_theApp.OnIdle(0);
  }
  ASSERT_TRUE(display->MsgWndIsWaitingForClick()) << "the dialogue never filled its page";
  EXPECT_EQ(engine->GetState(), 43);  // the message instruction waits for the window
  EXPECT_TRUE(m_backend.MessageBoxes().empty());

  // The window shows the composed scene with the message window over it.
  std::vector<uint8_t> expected = ComputeSampleFinalPicture();
  const uint8_t* canvas = g_mainWnd->GetCanvasPixels();
  int wrong = 0;
  for (int32_t y = 0; y < 600; ++y)
    for (int32_t x = 0; x < 800; ++x) {
      const uint8_t* c = canvas + (size_t(y) * 800 + x) * 4;
      const uint8_t* e = &expected[(size_t(y) * 800 + x) * 4];
      if (c[0] != e[0] || c[1] != e[1] || c[2] != e[2]) {
        if (wrong++ < 5)
          ADD_FAILURE() << "pixel (" << x << ", " << y << "): " << int(c[2]) << "," << int(c[1])
                        << "," << int(c[0]) << " expected " << int(e[2]) << "," << int(e[1])
                        << "," << int(e[0]);
      }
    }
  EXPECT_EQ(wrong, 0);

  // The log of this moment, replayed as after loading a game: pictures come back through the
  // shown slot's records (town and emblem here), so slots 2-4 are rebuilt exactly; the shown slot
  // gets its fills and is drawn again by the loading script, here by the scene's last copy.
  // The sky was never carried into the shown slot, so nothing brings slot 1 back.
  uint32_t size = 0;
  std::unique_ptr<uint8_t[]> block = display->SerializeVramLog(size);
  ASSERT_NE(block, nullptr);
  CReplayHost host;
  CDisplay replay(&host, &host);
  ASSERT_EQ(replay.Init(), 1);
  ASSERT_TRUE(replay.RestoreVramLog(block.get(), size));
  replay.CopyVram(3, 0, 0, 800, 600, 0, 0, 0);
  for (int32_t slot : {0, 2, 3, 4}) {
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

// After its dialogue the sample asks where to go; the answer picked with the mouse in the
// message window leads to its own picture. Clicks at the answer's place go on through the
// dialogue until they pick the answer.
void PlayToAnswer(CHeadlessBackend& backend, int answer) {
  ASSERT_TRUE(g_theApp.InitInstance());
  CScriptEngine* engine = g_mainWnd->m_scriptEngine;
  CDisplay* display = g_mainWnd->m_display;
  SurfacePoint at{0, 0};
  GetSampleAnswerPoint(answer, at.x, at.y);
  int clicks = 0;
  for (int passes = 0; passes < 60000 && engine->GetState() != 255 && !engine->IsStopped();
       ++passes) {
    backend.AdvanceTime(5);
    g_theApp.OnIdle(0);
    if (passes % 50 != 0) continue;
    display->MsgWndMouseMove(0, at);
    display->MsgWndLButtonDown(1, at);
    display->MsgWndLButtonUp(0, at);
    ++clicks;
  }
  ASSERT_EQ(engine->GetState(), 255) << "the game never ended (" << clicks << " clicks)";
  EXPECT_EQ(engine->GetVars()->Get(10), answer);
  std::vector<uint8_t> expected = ComputeSampleAnswerPicture(answer);
  const uint8_t* canvas = g_mainWnd->GetCanvasPixels();
  int wrong = 0;
  for (size_t i = 0; i < size_t(800) * 600; ++i)
    if (canvas[i * 4] != expected[i * 4] || canvas[i * 4 + 1] != expected[i * 4 + 1] ||
        canvas[i * 4 + 2] != expected[i * 4 + 2])
      ++wrong;
  EXPECT_EQ(wrong, 0);
}

TEST_F(SampleGameTest, TheFirstAnswerGoesToTheSky) { PlayToAnswer(m_backend, 0); }

TEST_F(SampleGameTest, TheSecondAnswerGoesBackToTheTown) {
  PlayToAnswer(m_backend, 1);
  EXPECT_NE(ComputeSampleAnswerPicture(0), ComputeSampleAnswerPicture(1));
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
