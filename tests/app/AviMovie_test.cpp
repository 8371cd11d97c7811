// Op 243 in the running game: the movie's first picture over the window's present, its sound on
// the capture sink, its end reaching the script through the movie-event message, a click and
// deactivation, and files that cannot play.
#include <gtest/gtest.h>

#include <functional>

#include "app/GameApp.h"
#include "app/MainWnd.h"
#include "files/SaveFile.h"
#include "platform/VirtualKeys.h"
#include "platform/AudioDevice.h"
#include "platform/MessageQueue.h"
#include "platform/ShiftJis.h"
#include "script/ScriptEngine.h"
#include "sound/AudioSystem.h"
#include "sound/DShowPlayer.h"
#include "tests/support/AviFixtures.h"
#include "tests/support/ShellFixture.h"
#include "tests/support/SoundFixtures.h"
#include "tools/lib/QsxAssembler.h"

namespace {

class AviMovieTest : public ShellTest {
 protected:
  // Plays `movie` (as MOVIE.avi in the game folder) with op 243 over (100, 50, 320 x 240), then
  // sets variable 1. `onPass` runs on every idle pass after 20 ms of sound were heard; the run
  // ends when variable 1 is set (or after a guard of passes).
  void Run(AviFixture movie, const std::function<void(int pass)>& onPass) {
    std::vector<uint8_t> bytes = AviFixtureBytes(movie);
    ASSERT_FALSE(bytes.empty()) << "ffmpeg did not make the movie";
    WriteGameFile("MOVIE.avi", std::string(bytes.begin(), bytes.end()));
    WriteGameFile("MOLDAN.SUF", "[GameInfo]\r\nUserSetup=0,1,1,1,255,255,255,5,0\r\n");
    std::vector<uint8_t> start =
        BuildQsx(".sign\nPlayAvi v:100 v:50 v:320 v:240 name:\"MOVIE\"\nset u16:1 v:7\nhalt\n");
    WriteGameFile("QSX/START.qsx", std::string(start.begin(), start.end()));
    CAudioDevice::SetSinkKind(AudioSinkKind::Capture);
    // The window's player without its thread: each pass decodes what the thread would, so the
    // movie keeps pace with the clock the test advances.
    CDShowPlayer::SetDecodingThreads(false);
    m_backend.KeepScreen(true);
    int pass = 0;
    m_backend.SetPassHook([&] {
      if (!g_mainWnd || !g_mainWnd->m_scriptEngine) return;
      ++pass;
      while (g_mainWnd->m_dshowPlayer->Service()) {
      }
      if (CSoundManager* sound = g_mainWnd->GetSoundManager()) {
        std::vector<int16_t> part = sound->GetDevice()->Capture(441 * 2);
        heard.insert(heard.end(), part.begin(), part.end());
      }
      m_backend.AdvanceTime(20);
      onPass(pass);
      if (g_mainWnd->m_scriptEngine->GetVars()->Get(1) == 7 || pass > 3000) {
        endPass = pass;
        g_mainWnd->m_closing = 1;  // the test closes the window without the quit question
        PostAppMessage(kMsgClose);
      }
    });
    EXPECT_EQ(g_theApp.Run(), 0);
    CDShowPlayer::SetDecodingThreads(true);
  }

  bool Playing() const { return g_mainWnd->m_scriptEngine->GetState() == 243; }

  // The screen's pixels in the movie's rectangle.
  std::vector<uint8_t> ShownMovieArea() const {
    std::vector<uint8_t> out;
    const std::vector<uint8_t>& screen = m_backend.Screen();
    for (int y = 50; y < 290; ++y)
      out.insert(out.end(), screen.begin() + (y * 800 + 100) * 4, screen.begin() + (y * 800 + 420) * 4);
    return out;
  }

  std::vector<int16_t> heard;
  int endPass = 0;
};

TEST_F(AviMovieTest, TheMoviePlaysOverTheWindowAndItsEndLetsTheScriptGoOn) {
  std::vector<uint8_t> reference = AviTestPicture(320, 240);
  ASSERT_FALSE(reference.empty());
  double firstDifference = -1;
  bool overlayGone = false;
  bool seen = false;
  Run(AviFixture::kPictureAndSound, [&](int) {
    if (Playing() && !seen) {
      seen = true;
      ASSERT_TRUE(g_mainWnd->HasOverlay());
      EXPECT_EQ(g_mainWnd->GetOverlayRect(), (PlatformRect{100, 50, 420, 290}));
      firstDifference = PictureDifference(ShownMovieArea(), reference);
      // The picture lies over the canvas without entering it.
      EXPECT_EQ(g_mainWnd->GetCanvasPixels()[(100 * 800 + 200) * 4 + 1], 0);
    }
    if (!Playing()) overlayGone = !g_mainWnd->HasOverlay();
  });
  EXPECT_GE(firstDifference, 0);
  EXPECT_LT(firstDifference, 8.0);
  // One second of movie at 20 ms a pass; the music level (255) is the movie's.
  EXPECT_GE(endPass, 45);
  EXPECT_LE(endPass, 80);
  EXPECT_GT(SoundRms(heard.data(), std::min<size_t>(heard.size(), 44100)), 0.04);
  EXPECT_TRUE(overlayGone);
  EXPECT_TRUE(m_backend.MessageBoxes().empty());
}

TEST_F(AviMovieTest, DeactivationPausesTheMovieAndAClickEndsIt) {
  uint8_t pausedState = 0, resumedState = 0, afterClick = 0;
  Run(AviFixture::kPictureAndSound, [&](int pass) {
    if (pass == 5) {
      g_mainWnd->PauseOrResume(0);
      pausedState = g_mainWnd->m_dshowPlayer->GetState();
      g_mainWnd->PauseOrResume(1);
      resumedState = g_mainWnd->m_dshowPlayer->GetState();
    }
    if (pass == 8) {
      ASSERT_TRUE(Playing());
      g_mainWnd->OnAdvanceClick();
      afterClick = g_mainWnd->m_dshowPlayer->GetState();
      EXPECT_FALSE(g_mainWnd->HasOverlay());
      EXPECT_FALSE(Playing());
    }
  });
  EXPECT_EQ(pausedState, kMoviePaused);
  EXPECT_EQ(resumedState, kMovieRunning);
  EXPECT_EQ(afterClick, kMovieStopped);
  EXPECT_LE(endPass, 10);
}

TEST_F(AviMovieTest, QuickSaveAndLoadWaitForTheMovieToEnd) {
  bool savedWhilePlaying = true, savedAfter = false;
  Run(AviFixture::kPictureAndSound, [&](int) {
    g_saveFile.m_header.quickWithoutConfirm = 1;
    g_mainWnd->m_saveAllowed = 1;
    if (Playing()) {
      g_mainWnd->OnKeyUp(VK_F3, 1, 0);
      savedWhilePlaying = g_mainWnd->HasQuickSave();
    } else if (g_mainWnd->m_scriptEngine->GetVars()->Get(1) == 7) {
      g_mainWnd->OnKeyUp(VK_F3, 1, 0);
      savedAfter = g_mainWnd->HasQuickSave();
    }
  });
  EXPECT_FALSE(savedWhilePlaying);
  EXPECT_TRUE(savedAfter);
}

TEST_F(AviMovieTest, AMovieThatCannotPlaySaysSoAndTheScriptGoesOn) {
  struct Case {
    AviFixture movie;
    std::vector<std::string> messages;
  } cases[] = {
      {AviFixture::kNotAvi, {"ムービーの初期化に失敗しました。", ".\\MOVIE.AVI の再生に失敗しました。"}},
      // Opens, but nothing in it decodes: it ends at once as a failed movie.
      {AviFixture::kDamaged, {".\\MOVIE.AVI の再生に失敗しました。"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.movie));
    size_t before = m_backend.MessageBoxes().size();
    Run(c.movie, [](int) {});
    EXPECT_LE(endPass, 20);
    ASSERT_EQ(m_backend.MessageBoxes().size() - before, c.messages.size());
    for (size_t i = 0; i < c.messages.size(); ++i)
      EXPECT_EQ(SjisToUtf8(m_backend.MessageBoxes()[before + i].textSjis), c.messages[i]);
    TearDown();
    SetUp();
  }
}

}  // namespace
