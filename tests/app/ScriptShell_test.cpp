// The script engine inside the application shell: created by the main window on the scenario
// archive of the settings, run by the idle loop (Run starts the application itself), closing the window at the end of the script.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/GameApp.h"
#include "app/MainWnd.h"
#include "files/SaveFile.h"
#include "graphics/Display.h"
#include "sound/CdAudio.h"
#include "sound/Mixer.h"
#include "platform/MessageQueue.h"
#include "platform/ShiftJis.h"
#include "script/ScriptEngine.h"
#include "tests/support/CdMixerFakes.h"
#include "tests/support/ShellFixture.h"
#include "tests/support/SoundFixtures.h"
#include "tools/lib/QsxAssembler.h"

namespace {

// A CD player with a disc whose track 3 lasts three minutes and a mixer with a CD line at level
// 200, put in the main window's place by Install (this platform has neither), with music on.
struct FakeCd {
  FakeCd() {
    mixerDevice.AddLine(MixerComponent::CompactDisc, 0, 65535, 65535 * 200 / 255);
    mixer = std::make_unique<CMixer>(&soundHost, &mixerDevice);
    device.trackLengths[3] = "03:00:00";
  }
  void Install() {
    delete g_mainWnd->m_cdAudio;
    g_mainWnd->m_cdAudio = new CCdAudio(&cdHost, -1, 2, 17, &device, mixer.get());
    g_theApp.m_musicEnabled = 1;
  }
  CTestSoundHost soundHost;
  CFakeMixerDevice mixerDevice;
  std::unique_ptr<CMixer> mixer;
  CFakeCdDevice device;
  CRecordingCdHost cdHost;
};

class ScriptShellTest : public ShellTest {
 protected:
  void WriteStart(const std::string& source) {
    std::vector<uint8_t> file = BuildQsx(source);
    WriteGameFile("QSX/START.qsx", std::string(file.begin(), file.end()));
  }
};

TEST_F(ScriptShellTest, WithoutAScenarioArchiveTheWindowIsNotCreated) {
  std::filesystem::remove_all(m_folder + "QSX");
  EXPECT_FALSE(StartApp());
  ASSERT_FALSE(m_backend.MessageBoxes().empty());
  EXPECT_EQ(SjisToUtf8(m_backend.MessageBoxes()[0].textSjis), "連結ファイル QSX が使用できません。");
}

TEST_F(ScriptShellTest, TheStartScenarioRunsOneInstructionPerPassAndQuitCloses) {
  WriteStart(".sign\nset u16:1 v:7\ninc u16:1\nquit\n");
  std::vector<int32_t> seen;
  m_backend.SetPassHook([&] {
    m_backend.AdvanceTime(5);
    if (g_mainWnd && g_mainWnd->m_scriptEngine) seen.push_back(g_mainWnd->m_scriptEngine->GetVars()->Get(1));
    if (seen.size() > 50) PostAppMessage(kMsgClose);  // a guard; the script closes much earlier
  });
  EXPECT_EQ(g_theApp.Run(), 0);
  EXPECT_EQ(g_mainWnd, nullptr);
  ASSERT_GE(seen.size(), 3u);
  EXPECT_LT(seen.size(), 10u);
  EXPECT_EQ(seen.back(), 8);
}

TEST_F(ScriptShellTest, AScriptErrorShowsItsMessageAndEndsTheGame) {
  WriteStart("goto u16:5\n");
  int passes = 0;
  m_backend.SetPassHook([&] {
    m_backend.AdvanceTime(5);
    if (++passes > 50) PostAppMessage(kMsgClose);
  });
  EXPECT_EQ(g_theApp.Run(), 0);
  EXPECT_LT(passes, 10);
  ASSERT_EQ(m_backend.MessageBoxes().size(), 1u);
  EXPECT_EQ(SjisToUtf8(m_backend.MessageBoxes()[0].textSjis), "START.qsx のラベル番号が範囲外です。");
}

// The status queries and op 76 reach the running window's message window and scroll box.
TEST_F(ScriptShellTest, StatusQueriesReadTheMessageWindowLengthAndTheScrollBox) {
  WriteStart(
      ".sign\nset u16:1 v:33\nsetstatus u16:1 u8:20\nquery u16:2 u8:20\n"
      "query u16:3 u8:16\nquery u16:4 u8:8\nquit\n");
  std::vector<int32_t> vars;
  int passes = 0;
  m_backend.SetPassHook([&] {
    m_backend.AdvanceTime(5);
    if (g_mainWnd && g_mainWnd->m_display && passes == 0) {
      CScrollBox& box = g_mainWnd->m_display->GetScrollBox();
      box.m_boxActive = 1;
      box.m_boxClicked = 1;
    }
    if (g_mainWnd && g_mainWnd->m_scriptEngine) {
      CScriptVars* v = g_mainWnd->m_scriptEngine->GetVars();
      vars = {v->Get(2), v->Get(3), v->Get(4)};
    }
    if (++passes > 50) PostAppMessage(kMsgClose);
  });
  EXPECT_EQ(g_theApp.Run(), 0);
  EXPECT_LT(passes, 20);
  EXPECT_EQ(vars, (std::vector<int32_t>{33, 1, 1}));
}

// A transition that starts a CD track with a fade-in ends only when the fade is over.
TEST_F(ScriptShellTest, ATransitionWithACdTrackWaitsForTheCdFade) {
  // The first passes put a CD player with a disc and a mixer with a CD line in place.
  WriteStart(
      ".sign\ninc u16:1\ninc u16:1\n"
      "94 u8:2 v:1 v:0 v:0 v:800 v:600 v:900 v:0 v:0 v:1 v:3\ninc u16:1\nquit\n");
  FakeCd cd;
  bool swapped = false, fadingAfter = true;
  uint32_t started = 0, ended = 0;
  int passes = 0;
  m_backend.SetPassHook([&] {
    m_backend.AdvanceTime(5);
    if (g_mainWnd && !swapped) {
      cd.Install();
      swapped = true;
      started = m_backend.GetTimeMs();
    } else if (g_mainWnd && g_mainWnd->m_cdAudio && ended == 0 &&
               g_mainWnd->m_cdAudio->IsPlaying()) {
      ended = m_backend.GetTimeMs();
      fadingAfter = g_mainWnd->m_cdAudio->IsFading();
    }
    if (++passes > 50) PostAppMessage(kMsgClose);
  });
  EXPECT_EQ(g_theApp.Run(), 0);
  ASSERT_NE(ended, 0u);
  EXPECT_FALSE(fadingAfter);
  EXPECT_GE(ended - started, 900u);
  EXPECT_EQ(cd.mixer->GetLevel(2), 200);  // the fade-in ended at the level it found
}

// A transition that fades the CD out closes it as soon as the picture is done, however long
// the fade-out would have taken.
TEST_F(ScriptShellTest, ATransitionThatStopsTheMusicClosesTheCdAfterThePicture) {
  WriteStart(
      ".sign\ninc u16:1\ninc u16:1\nSetupVram v:0 v:800 v:600\nSetupVram v:1 v:800 v:600\n"
      "ShowVram v:0 v:0 v:0\nPlayCdTrack v:3 u8:0 v:0\ninc u16:1\n"
      "95 u8:2 v:1 v:0 v:0 v:800 v:600 v:900 v:0 v:0\ninc u16:1\nquit\n");
  FakeCd cd;
  bool swapped = false, playedBefore = false, playingAfter = true;
  uint32_t started = 0, ended = 0;
  int passes = 0;
  m_backend.SetPassHook([&] {
    m_backend.AdvanceTime(5);
    CScriptEngine* engine = g_mainWnd ? g_mainWnd->m_scriptEngine : nullptr;
    if (g_mainWnd && !swapped) {
      cd.Install();
      g_saveFile.m_header.effectSpeed = 50;  // the picture takes half the fade's time
      swapped = true;
    } else if (engine && started == 0 && engine->GetVars()->Get(1) == 3) {
      started = m_backend.GetTimeMs();
      playedBefore = g_mainWnd->m_cdAudio->IsPlaying();
    } else if (engine && ended == 0 && engine->GetVars()->Get(1) == 4) {
      ended = m_backend.GetTimeMs();
      playingAfter = g_mainWnd->m_cdAudio->IsPlaying();
    }
    if (++passes > 1000) PostAppMessage(kMsgClose);  // the transition looks for events too
  });
  EXPECT_EQ(g_theApp.Run(), 0);
  ASSERT_NE(ended, 0u);
  EXPECT_TRUE(playedBefore);
  EXPECT_FALSE(playingAfter);
  EXPECT_GE(ended - started, 450u);
  EXPECT_LT(ended - started, 700u);
}

}  // namespace
