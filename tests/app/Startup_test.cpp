// Start-up and shutdown: display checks, the single instance, creation and teardown.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/CursorSet.h"
#include "app/GameApp.h"
#include "app/GameClock.h"
#include "app/InputState.h"
#include "app/MainWnd.h"
#include "files/SaveFile.h"
#include "graphics/Display.h"
#include "platform/InstanceLock.h"
#include "platform/MessageQueue.h"
#include "platform/ShiftJis.h"
#include "script/ScriptEngine.h"
#include "platform/VirtualKeys.h"
#include "tests/support/ShellFixture.h"
#include "tools/lib/QsxAssembler.h"

namespace {

struct DisplayCase {
  int32_t width, height;
  bool has800x600;
  uint8_t settingFull;
  bool holdF8;
  uint8_t caps;
  uint8_t startsFull;
};

// Capabilities come from the mode list and the desktop size; caps 0 or 1 force full screen,
// caps 2 forces window mode, caps 3 keeps the setting unless F8 (or W) is held.
const DisplayCase kDisplayCases[] = {
    {1024, 768, true, 1, false, 3, 1},  {1024, 768, true, 0, false, 3, 0},
    {1024, 768, true, 1, true, 3, 0},   {1024, 768, false, 1, false, 2, 0},
    {1024, 768, false, 0, true, 2, 0},  {800, 600, true, 0, false, 1, 1},
    {800, 600, true, 0, true, 1, 1},    {1024, 600, true, 0, false, 1, 1},
    {640, 480, false, 0, true, 0, 1},
};

void PrintTo(const DisplayCase& c, std::ostream* os) {
  *os << c.width << "x" << c.height << (c.has800x600 ? " with" : " without") << " 800x600, setting "
      << int(c.settingFull) << (c.holdF8 ? ", F8 held" : "");
}

class DisplayCapsTest : public ShellTest, public ::testing::WithParamInterface<DisplayCase> {};

TEST_P(DisplayCapsTest, DecidesTheStartMode) {
  const DisplayCase& c = GetParam();
  m_backend.SetDesktop(32, c.width, c.height, 60);
  std::vector<DisplayModeInfo> modes = {{640, 480, 32, 60}};
  if (c.has800x600) modes.push_back({800, 600, 32, 60});
  modes.push_back({1280, 1024, 32, 60});
  m_backend.SetDisplayModes(modes);
  m_backend.SetKeyDown(VK_F8, c.holdF8);
  g_theApp.m_fullScreen = c.settingFull;
  ASSERT_TRUE(g_theApp.CheckDisplay());
  EXPECT_EQ(g_theApp.m_displayCaps, c.caps);
  EXPECT_EQ(g_theApp.m_fullScreen, c.startsFull);
  if (c.caps & 1) {
    EXPECT_EQ(g_theApp.m_displayMode.width, 800u);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, DisplayCapsTest, ::testing::ValuesIn(kDisplayCases));

TEST_F(ShellTest, WKeyAlsoForcesWindowMode) {
  m_backend.SetKeyDown('W', true);
  g_theApp.m_fullScreen = 1;
  ASSERT_TRUE(g_theApp.CheckDisplay());
  EXPECT_EQ(g_theApp.m_fullScreen, 0);
}

TEST_F(ShellTest, ModeSearchWantsTheDesktopDepthAndRate) {
  m_backend.SetDesktop(16, 1024, 768, 75);
  m_backend.SetDisplayModes({{800, 600, 32, 75}, {800, 600, 16, 60}});
  EXPECT_FALSE(g_theApp.FindDisplayMode(16));
  // No match leaves no mode behind (the last one enumerated must not be switched to).
  EXPECT_EQ(g_theApp.m_displayMode.width, 0u);
  m_backend.SetDisplayModes({{800, 600, 16, 60}, {800, 600, 16, 75}});
  EXPECT_TRUE(g_theApp.FindDisplayMode(16));
  EXPECT_EQ(g_theApp.m_displayMode.refreshRate, 75u);
  // A desktop smaller than 800x600 takes any rate.
  m_backend.SetDesktop(16, 640, 480, 75);
  m_backend.SetDisplayModes({{800, 600, 16, 60}});
  EXPECT_TRUE(g_theApp.FindDisplayMode(16));
}

TEST_F(ShellTest, FewColoursRefuseTheStartAndStillWriteTheSetup) {
  m_backend.SetDesktop(8, 1024, 768, 60);
  m_backend.SetKeyDown(VK_F8, true);
  WriteGameFile("MOLDAN.SUF", "[GameInfo]\r\nUserSetup=1,1,1,1,1,1,1,1,1\r\n");
  MakeGameFolder("VOICE");
  EXPECT_FALSE(StartApp());
  EXPECT_EQ(g_mainWnd, nullptr);
  EXPECT_EQ(g_input, nullptr);
  ASSERT_EQ(m_backend.MessageBoxes().size(), 1u);
  const RecordedMessageBox& box = m_backend.MessageBoxes()[0];
  EXPECT_EQ(SjisToUtf8(box.textSjis),
            "現在の環境では色数が少ないため、アプリケーションを実行できません。\n"
            "ハイカラー以上のモードで実行して下さい。");
  EXPECT_EQ(SjisToUtf8(box.captionSjis), "警告");
  EXPECT_EQ(box.flags, kMbOk | kMbIconExclamation);
  g_theApp.ExitInstance();
  // F8 was held: the window mode is what is stored.
  EXPECT_NE(ReadGameFile("MOLDAN.SUF").find("UserSetup=0,1,1,1,1,1,1,1,1"), std::string::npos);
}

TEST_F(ShellTest, SecondInstanceIsRefusedAndRaisesTheFirst) {
  CInstanceLock first;
  ASSERT_EQ(first.Acquire(SjisText(kGameTitle)), CInstanceLock::Result::Acquired);
  EXPECT_FALSE(StartApp());
  EXPECT_EQ(m_backend.NativeWindowsCreated(), 0u);
  ASSERT_EQ(m_backend.BringToFrontRequests().size(), 1u);
  EXPECT_EQ(m_backend.BringToFrontRequests()[0], SjisText(kGameTitle));
  EXPECT_TRUE(m_backend.MessageBoxes().empty());
  g_theApp.ExitInstance();
  EXPECT_FALSE(ReadGameFile("MOLDAN.SUF").empty());  // written even after a refused start
  // Once the first one ends, a start succeeds.
  first.Release();
  ResetShellGlobals();
  EXPECT_TRUE(StartApp());
  EXPECT_NE(g_instanceMutex, nullptr);
}

TEST_F(ShellTest, SingleInstanceLockIsAtomicAndReleased) {
  EXPECT_FALSE(CheckSingleInstance("game", 0));
  ASSERT_NE(g_instanceMutex, nullptr);
  EXPECT_TRUE(CheckSingleInstance("game", 0));  // the lock is held: another instance runs
  EXPECT_TRUE(m_backend.BringToFrontRequests().empty());
  CInstanceLock other;
  EXPECT_EQ(other.Acquire("other game"), CInstanceLock::Result::Acquired);
  EXPECT_EQ(CInstanceLock::ReadHolderPid("game"), static_cast<int32_t>(getpid()));
  delete g_instanceMutex;
  g_instanceMutex = nullptr;
  EXPECT_FALSE(CheckSingleInstance("game", 0));
}

TEST_F(ShellTest, StartCreatesTheWindowInOrder) {
  WriteGameFile("MOLDAN.SUF", "[GameInfo]\r\nUserSetup=0,1,1,1,1,1,1,1,1\r\n");
  m_backend.SetTime(5000);
  ASSERT_TRUE(StartApp());
  ASSERT_NE(g_mainWnd, nullptr);
  ASSERT_NE(g_input, nullptr);
  EXPECT_EQ(g_theApp.GetMainWindow(), g_mainWnd);
  EXPECT_EQ(g_theApp.m_programFolder, m_folder);
  EXPECT_EQ(g_theApp.m_windowClassName, "Quorvane:Quorvane");
  EXPECT_TRUE(m_backend.HasNativeWindow());
  EXPECT_TRUE(m_backend.IsWindowVisible());
  EXPECT_EQ(m_backend.WindowCaption(), SjisText(kGameTitle));
  EXPECT_TRUE(m_backend.IsWindowBordered());
  int32_t x = 0, y = 0;
  m_backend.GetWindowPosition(x, y);
  EXPECT_EQ(x, 110);
  EXPECT_EQ(y, 74);
  EXPECT_EQ(g_mainWnd->m_created, 1);
  // The display exists with its two screens.
  ASSERT_NE(g_mainWnd->m_display, nullptr);
  EXPECT_NE(g_mainWnd->m_display->GetVram(1), nullptr);
  // The script engine exists: the fixture provides a start scenario.
  ASSERT_NE(g_mainWnd->m_scriptEngine, nullptr);
  // A save slot holds the fixed part, the flag bytes and four bytes per variable.
  const uint32_t slot = 28488u + uint32_t(g_mainWnd->m_scriptEngine->GetFlags()->GetByteCount()) +
                        4u * uint32_t(g_mainWnd->m_scriptEngine->GetVars()->GetCount());
  EXPECT_GT(slot, 28488u);
  EXPECT_EQ(g_mainWnd->GetSaveSlotSize(0), slot);
  EXPECT_EQ(g_mainWnd->GetSaveSlotSize(1), slot * 60);
  // The cursor over the client area is the arrow (kind -2).
  ASSERT_NE(g_mainWnd->m_cursorSet, nullptr);
  EXPECT_EQ(g_mainWnd->m_cursorSet->m_defaultSlot, 12);
  EXPECT_EQ(m_backend.SystemCursorKind(m_backend.CurrentCursor()), SystemCursor::Arrow);
  // The game clock was started by the creation.
  EXPECT_EQ(g_timerResolutionOn, 1);
  EXPECT_EQ(g_gameClock.m_now, 0u);
}

// A save file the start had to keep aside or refuse is reported once, with an exclamation.
class SaveFileReportTest : public ShellTest {
 protected:
  // The texts of the message boxes the start showed, as UTF-8.
  std::vector<std::string> StartAndReadMessages() {
    EXPECT_TRUE(StartApp());
    std::vector<std::string> texts;
    for (const RecordedMessageBox& box : m_backend.MessageBoxes()) {
      texts.push_back(SjisToUtf8(box.textSjis));
      EXPECT_EQ(box.flags, kMbOk | kMbIconExclamation);
    }
    return texts;
  }
};

TEST_F(SaveFileReportTest, UsableOrMissingFileSaysNothing) { EXPECT_TRUE(StartAndReadMessages().empty()); }

TEST_F(SaveFileReportTest, DamagedFileKeptAside) {
  WriteGameFile("MOLDAN.SAV", "short");
  auto texts = StartAndReadMessages();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_NE(texts[0].find("MOLDAN.SAV.damaged として残し"), std::string::npos) << texts[0];
  EXPECT_EQ(ReadGameFile("MOLDAN.SAV.damaged"), "short");
}

TEST_F(SaveFileReportTest, LinkOutOfTheFolderRefused) {
  const std::string outside = m_folder + "../qv_outside_" + std::to_string(getpid()) + ".sav";
  ASSERT_EQ(symlink(outside.c_str(), (m_folder + "MOLDAN.SAV").c_str()), 0);
  auto texts = StartAndReadMessages();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_NE(texts[0].find("通常のファイルではない"), std::string::npos) << texts[0];
  EXPECT_FALSE(g_saveFile.IsOpen());
  EXPECT_FALSE(std::filesystem::exists(outside));
}

TEST_F(ShellTest, FailedWindowCreationEndsQuietly) {
  m_backend.SetWindowCreationFails(true);
  EXPECT_FALSE(StartApp());
  EXPECT_EQ(g_mainWnd, nullptr);
  EXPECT_EQ(g_input, nullptr);
  EXPECT_TRUE(m_backend.MessageBoxes().empty());
  EXPECT_EQ(g_theApp.ExitInstance(), 0);
  EXPECT_FALSE(ReadGameFile("MOLDAN.SUF").empty());
  EXPECT_EQ(g_instanceMutex, nullptr);
}

// A creation handler that gives up after building part of its objects: the teardown that
// follows must touch only what exists.
class FailingMainWnd : public CMainWnd {
 public:
  int32_t OnCreate() override {
    CMainWnd::OnCreate();
    return -1;
  }
};

TEST_F(ShellTest, TeardownAfterFailedCreationTouchesOnlyWhatExists) {
  ASSERT_EQ(chdir(m_folder.c_str()), 0);
  g_theApp.ReadSetup();
  g_theApp.m_fullScreen = 0;
  auto* wnd = new FailingMainWnd;
  g_mainWnd = wnd;
  EXPECT_EQ(wnd->CreateMainWindow(), 0);
  EXPECT_FALSE(m_backend.HasNativeWindow());
  EXPECT_EQ(g_timerResolutionOn, 0);  // the destroy handler stopped the clock
  delete wnd;
  g_mainWnd = nullptr;
}

TEST_F(ShellTest, ClosingTearsDownInOrderAndWritesTheSetup) {
  MakeGameFolder("VOICE");
  WriteGameFile("MOLDAN.SUF", "[GameInfo]\r\nUserSetup=0,1,1,1,1,1,1,1,1\r\n");
  ASSERT_TRUE(StartApp());
  g_theApp.m_musicLevel = 77;
  PlatformEvent close;
  close.type = PlatformEventType::Close;
  Deliver(close);
  // Without the confirm screen's pictures the close goes straight through.
  EXPECT_EQ(g_mainWnd->m_closing, 1);
  EXPECT_FALSE(m_backend.HasNativeWindow());
  EXPECT_TRUE(g_theApp.IsQuitRequested());
  EXPECT_EQ(g_timerResolutionOn, 0);
  g_theApp.ExitInstance();
  EXPECT_EQ(g_mainWnd, nullptr);
  EXPECT_EQ(g_input, nullptr);
  EXPECT_EQ(g_instanceMutex, nullptr);
  EXPECT_NE(ReadGameFile("MOLDAN.SUF").find("UserSetup=0,1,1,1,1,1,77,1,1"), std::string::npos);
  // The lock is free again.
  EXPECT_FALSE(CheckSingleInstance(SjisText(kGameTitle), 0));
}

TEST_F(ShellTest, RunLoopIdlesUntilTheWindowCloses) {
  // Each idle pass advances the virtual clock by 5 ms; after 20 passes a close is posted.
  int passes = 0;
  m_backend.SetPassHook([&] {
    m_backend.AdvanceTime(5);
    if (++passes == 20) PostAppMessage(kMsgClose);
  });
  EXPECT_EQ(g_theApp.Run(), 0);
  EXPECT_GE(passes, 20);
  EXPECT_LT(passes, 25);
  EXPECT_EQ(g_mainWnd, nullptr);
  EXPECT_FALSE(m_backend.HasNativeWindow());
  EXPECT_FALSE(ReadGameFile("MOLDAN.SUF").empty());
  // The clock ran with the passes: about 100 ms of game time.
  EXPECT_GE(g_gameClock.m_now, 90u);
}

}  // namespace

namespace {

// A close request while a script runs a fade of many hours and then a long quake: each ends at
// once, and the program closes as usual, writing the setup file.
TEST_F(ShellTest, CloseDuringLongEffectsClosesAsUsual) {
  for (const char* effect : {"84 v:500000000 v:-1 u8:0 u8:0 u8:255",  // fade to blue
                             "87 u8:19 v:1 v:0 v:0 v:800 v:600 v:500000000 v:0 v:0",  // transition
                             "99 v:100000 v:5 v:5 v:500000000",  // quake
                             "98 u8:0 v:2 v:0 v:0 v:1600 v:600 v:0 v:0 v:800 v:600 v:0 v:0 v:800 v:0 v:65535"}) {
    TearDown();
    SetUp();
    std::vector<uint8_t> start = BuildQsx(std::string("80 v:2 v:1600 v:600\n81 v:0 v:0 v:0\n") + effect +
                                          "\nhalt\n");
    WriteGameFile("QSX/START.qsx", std::string(start.begin(), start.end()));
    int passes = 0;
    const uint32_t begin = m_backend.GetTimeMs();
    m_backend.SetPassHook([&] {
      m_backend.AdvanceTime(5);
      if (++passes == 40) {
        PlatformEvent close;
        close.type = PlatformEventType::Close;
        m_backend.PushEvent(close);
      }
    });
    EXPECT_EQ(g_theApp.Run(), 0) << effect;
    EXPECT_LT(passes, 400) << effect;
    EXPECT_LT(m_backend.GetTimeMs() - begin, 5000u) << effect;
    EXPECT_EQ(g_mainWnd, nullptr) << effect;
    EXPECT_FALSE(ReadGameFile("MOLDAN.SUF").empty()) << effect;
  }
}

TEST_F(ShellTest, SmallServicesOfTheMainWindow) {
  g_theApp.m_scenarioFolder = ".\\";
  char buf[32];
  std::memset(buf, 'x', sizeof buf);
  EXPECT_EQ(BuildSaveFilePath(buf, sizeof buf), 12u);
  EXPECT_STREQ(buf, ".\\MOLDAN.SAV");
  EXPECT_EQ(buf[31], '\0');  // zero-filled first
  char small[6];
  EXPECT_EQ(BuildSaveFilePath(small, sizeof small), 5u);
  EXPECT_STREQ(small, ".\\MOL");
  EXPECT_EQ(GetSaveDataStart(0), 4u);
  CMainWnd wnd;
  EXPECT_EQ(wnd.GetSaveSlotSize(0), 28488u);  // no engine: no flag or variable blocks
  EXPECT_EQ(wnd.GetSaveSlotSize(1), 28488u * 60);
  // A message box keeps the menu closed while it is open and gives the flag back.
  wnd.m_menuAllowed = 1;
  m_backend.QueueMessageBoxAnswer(kIdNo);
  EXPECT_EQ(wnd.ShowMessageBox("q", "c", kMbYesNo), kIdNo);
  EXPECT_EQ(wnd.m_menuAllowed, 1);
  EXPECT_EQ(wnd.m_messageBoxOpen, 0);
  const FontDesc* f = g_theApp.GetCurrentFontDesc();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(SjisToUtf8(f->face), "ＭＳ ゴシック");
  EXPECT_EQ(f->charset, 128u);
  EXPECT_STREQ(g_theApp.GetFontDesc(3)->altFace, "MingLiU");
  EXPECT_EQ(g_theApp.GetFontDesc(4), nullptr);
  EXPECT_EQ(SetFixedPitchFlag(5), 0);
  EXPECT_EQ(SetFixedPitchFlag(0), 5);
}

}  // namespace
