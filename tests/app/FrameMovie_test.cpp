// A frame movie played by a script in the running game: the movie pass of the frame loop on the
// virtual clock and the frames reaching the window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "app/GameClock.h"
#include "app/MainWnd.h"
#include "graphics/Display.h"
#include "platform/ByteOrder.h"
#include "platform/MessageQueue.h"
#include "tests/support/MessageWindowFake.h"
#include "tests/support/ShellFixture.h"
#include "tools/lib/QsxAssembler.h"
#include "tools/lib/RvmWriter.h"

namespace {

class FrameMovieTest : public ShellTest {
 protected:
  uint32_t CanvasPixel(int32_t x, int32_t y) {
    return ReadLe32(g_mainWnd->GetCanvasPixels() + y * g_mainWnd->GetCanvasPitch() + 4 * x) &
           0xffffff;
  }
};

TEST_F(FrameMovieTest, ScriptPlaysAMovieWhoseFramesReachTheWindow) {
  const uint32_t colours[] = {0x102030, 0x405060, 0x708090, 0xa0b0c0};
  CRvmWriter w;
  uint32_t c = 1;
  for (uint32_t i = 0; i < 4; ++i) {
    w.AddKeyFrame(RvmSolidPicture(colours[i]));
    w.SetCommand(c++, 1, i + 1);
    w.SetCommand(c++, 2, 0);  // each frame stays 1000 / 24 = 41 ms
  }
  w.SetCommand(c, 3, 0);
  std::vector<uint8_t> movie = w.Build();
  WriteGameFile("PXM/OPENING.Rvm", std::string(movie.begin(), movie.end()));
  // The name's extension is replaced by ".Rvm".
  std::vector<uint8_t> start = BuildQsx(
      "81 v:0 v:0 v:0\n101 u32:0 name:\"opening.avi\"\n92 u8:0 u8:0 u8:0 u8:0 u8:0 v:0\nhalt\n");
  WriteGameFile("QSX/START.qsx", std::string(start.begin(), start.end()));

  std::vector<uint32_t> movieSteps, frameTicks;
  std::vector<uint32_t> seen;  // canvas colours in the order they appeared
  bool played = false;
  uint32_t lastMovieStep = 0, lastTick50 = 0;
  int passes = 0;
  m_backend.SetPassHook([&] {
    m_backend.AdvanceTime(3);
    if (g_mainWnd && g_mainWnd->m_display) {
      if (g_mainWnd->m_display->IsMoviePlaying()) played = true;
      if (g_lastMovieStepTime != lastMovieStep && g_lastMovieStepTime != 0)
        movieSteps.push_back(lastMovieStep = g_lastMovieStepTime);
      if (played && g_theApp.m_lastStep50 != lastTick50 && g_mainWnd->m_display->IsMoviePlaying())
        frameTicks.push_back(lastTick50 = g_theApp.m_lastStep50);
      uint32_t now = CanvasPixel(400, 300);
      if (seen.empty() || seen.back() != now) seen.push_back(now);
    }
    if (++passes == 400) PostAppMessage(kMsgClose);
  });
  m_backend.QueueMessageBoxAnswer(kIdYes);
  EXPECT_EQ(g_theApp.Run(), 0);
  EXPECT_TRUE(played);
  // Every frame was seen in the window, in order, and the last one stayed.
  std::vector<uint32_t> frames;
  for (uint32_t s : seen)
    if (s != 0) frames.push_back(s);
  EXPECT_EQ(frames, std::vector<uint32_t>(std::begin(colours), std::end(colours)));
  ASSERT_GE(movieSteps.size(), 4u);
  for (size_t i = 1; i < movieSteps.size(); ++i)
    EXPECT_GE(movieSteps[i] - movieSteps[i - 1], 10u) << i;
  for (size_t i = 1; i < frameTicks.size(); ++i)
    EXPECT_GE(frameTicks[i] - frameTicks[i - 1], 50u) << i;
}

// The movie pass with a player whose every step shows a frame: the 17 ms step and the movie
// step alternate, each at least 10 ms after the last run of either, and the frame tick runs at
// most once per 50 ms.
TEST_F(FrameMovieTest, MoviePassAlternatesItsStepsAtLeast10msApart) {
  m_backend.SetTime(10000);
  ASSERT_TRUE(StartApp());
  m_backend.SetCursorPosition({400, 300});
  CDisplay* display = g_mainWnd->m_display;
  CFrameMoviePlayer* real = &display->GetMoviePlayer();
  CFrameMovieFake movie;
  movie.m_playing = true;
  movie.m_stepResult = true;
  display->SetMoviePlayer(&movie);
  std::vector<uint32_t> step17, ticks50;
  uint32_t last17 = g_theApp.m_lastStep17, last50 = g_theApp.m_lastStep50;
  for (uint32_t t = 10001; t < 10400; ++t) {
    m_backend.SetTime(t);
    g_theApp.OnIdle(0);
    if (g_theApp.m_lastStep17 != last17) step17.push_back(last17 = g_theApp.m_lastStep17);
    if (g_theApp.m_lastStep50 != last50) {
      ticks50.push_back(g_gameClock.m_now);
      last50 = g_theApp.m_lastStep50;
    }
  }
  display->SetMoviePlayer(real);
  std::vector<uint32_t> steps;
  for (const std::string& call : movie.m_calls)
    if (call.rfind("Step(", 0) == 0)
      steps.push_back(uint32_t(std::strtoul(call.c_str() + 5, nullptr, 10)));
  ASSERT_GE(steps.size(), 10u);
  for (size_t i = 1; i < steps.size(); ++i) EXPECT_GE(steps[i] - steps[i - 1], 10u) << i;
  EXPECT_FALSE(step17.empty());  // the 17 ms step still gets its turns
  for (size_t i = 1; i < ticks50.size(); ++i) EXPECT_GE(ticks50[i] - ticks50[i - 1], 50u) << i;
}

}  // namespace
