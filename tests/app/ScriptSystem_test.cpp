// The system opcodes on the main window with the headless backend: the cursor clip and warp in
// client coordinates, op 9 starting the program the setup file maps (its arguments, the wait
// while it runs, input dropped meanwhile) and op 10 handing texts to a recording xdg-open.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "app/GameApp.h"
#include "app/MainWnd.h"
#include "graphics/Display.h"
#include "platform/MessageQueue.h"
#include "platform/ShiftJis.h"
#include "saves/GameSaves.h"
#include "script/ScriptEngine.h"
#include "text/ChoiceAreas.h"
#include "tests/support/ShellFixture.h"
#include "tools/lib/QsxAssembler.h"

namespace {

class ScriptSystemTest : public ShellTest {
 protected:
  void WriteStart(const std::string& source) {
    std::vector<uint8_t> file = BuildQsx(source + "\nhalt\n");
    WriteGameFile("QSX/START.qsx", std::string(file.begin(), file.end()));
  }
  void WriteScript(const std::string& name, const std::string& body) {
    WriteGameFile(name, "#!/bin/sh\n" + body);
    chmod((m_folder + name).c_str(), 0755);
  }
  std::string Read(const std::string& name) {
    std::ifstream in(m_folder + name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  CScriptEngine& Engine() { return *g_mainWnd->m_scriptEngine; }
  // One pass: posted messages, then the engine's wait and step.
  void Pass() {
    g_theApp.PumpMessages();
    m_backend.AdvanceTime(5);
    CScriptEngine& e = Engine();
    if (e.OnIdleWait(m_backend.GetTimeMs())) e.Step();
  }
  // Passes until `done` holds, for at most a few seconds of real time (a child process runs).
  template <class Done>
  bool PassUntil(Done done) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      Pass();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  int32_t Var(int32_t i) { return Engine().GetVars()->Get(i); }
  // The script waits for a pick among the choice areas; `leave` takes the game to the scenario
  // `next` (which marks variable 5 and waits). Choice mode must end: a click on the old area then
  // writes no pick (variable 2) and leaves the new scenario's wait running (variable 6).
  void ExpectChoiceWaitEndsWhenLeaving(const std::string& next, const std::function<void()>& leave) {
    WriteStart(
        "SetupVram v:0 v:800 v:600\nShowVram v:0 v:0 v:0\nset u16:100 v:1\n"
        "DefineChoiceArea u8:0 v:10 v:10 v:110 v:60 u8:1 u16:100 u8:255 u8:0 u8:0\n"
        "ChoiceAreaInput u16:1 u16:2 u8:1 u8:2");
    std::vector<uint8_t> file = BuildQsx("set u16:5 v:1\nWait v:100000\nset u16:6 v:1\nhalt\n");
    WriteGameFile("QSX/" + next + ".qsx", std::string(file.begin(), file.end()));
    ASSERT_TRUE(StartApp());
    ASSERT_TRUE(PassUntil([&] { return Engine().GetState() == 133; }));

    leave();
    ASSERT_TRUE(PassUntil([&] { return Var(5) == 1; }));
    EXPECT_EQ(g_mainWnd->m_choiceAreas->m_mode, 0);
    g_mainWnd->ChoiceAreasLButtonDown({30, 30});
    for (int i = 0; i < 5; ++i) Pass();
    EXPECT_EQ(Var(6), 0);
    EXPECT_EQ(Var(2), 0);
  }
};

TEST_F(ScriptSystemTest, CursorClipAndWarpInClientCoordinates) {
  WriteStart(
      "ClipCursor v:10 v:20 v:300 v:400\nset u16:1 v:1\nWait v:100\n"
      "ClipCursor v:0 v:0 v:0 v:0\nMoveCursor v:123 v:45\nGetCursor v:2");
  ASSERT_TRUE(StartApp());
  ASSERT_TRUE(PassUntil([&] { return Var(1) == 1; }));
  ASSERT_TRUE(m_backend.HasCursorClip());
  PlatformRect clip = m_backend.CursorClip();
  EXPECT_EQ(clip.left, 10);
  EXPECT_EQ(clip.top, 20);
  EXPECT_EQ(clip.right, 300);
  EXPECT_EQ(clip.bottom, 400);
  ASSERT_NE(g_mainWnd->m_clipRect, nullptr);
  ASSERT_TRUE(PassUntil([&] { return Engine().GetState() == 255; }));
  EXPECT_FALSE(m_backend.HasCursorClip());
  EXPECT_EQ(g_mainWnd->m_clipRect, nullptr);
  EXPECT_EQ(m_backend.GetCursorPos().x, 123);
  EXPECT_EQ(m_backend.GetCursorPos().y, 45);
}

TEST_F(ScriptSystemTest, ChoiceAreaLightsOnTheShownSlotAndAClickPicksIt) {
  WriteStart(
      "SetupVram v:0 v:800 v:600\nShowVram v:0 v:0 v:0\nset u16:100 v:1\n"
      "DefineChoiceArea u8:0 v:10 v:10 v:110 v:60 u8:1 u16:100 u8:255 u8:0 u8:0\n"
      "ChoiceAreaInput u16:1 u16:2 u8:1 u8:2\nset u16:3 v:1");
  m_backend.SetCursorPosition({20, 20});
  ASSERT_TRUE(StartApp());
  ASSERT_TRUE(PassUntil([&] { return Engine().GetState() == 133; }));
  CDibSurface* shown = g_mainWnd->m_display->GetVram(0);
  ASSERT_NE(shown, nullptr);
  auto red = [&](int32_t x, int32_t y) { return shown->GetRow(y)[x * 4 + 2]; };
  EXPECT_EQ(red(20, 20), 255);  // the area under the cursor is inverted with its colour
  EXPECT_EQ(red(109, 59), 255);
  EXPECT_EQ(red(110, 20), 0);
  for (int i = 0; i < 5; ++i) Pass();
  EXPECT_EQ(Var(3), 0);  // the script waits for the pick

  // The window's own mouse messages drive the areas.
  auto move = [&](PlatformPoint p) {
    m_backend.SetCursorPosition(p);
    g_mainWnd->OnMouseMove(0, p);
  };
  move({300, 300});  // off the area: the highlight goes
  EXPECT_EQ(red(20, 20), 0);
  move({30, 30});
  EXPECT_EQ(red(20, 20), 255);
  g_mainWnd->OnLButtonDown(kMkLButton, {30, 30});
  EXPECT_EQ(red(20, 20), 0);
  ASSERT_TRUE(PassUntil([&] { return Var(3) == 1; }));
  EXPECT_EQ(Var(1), 0);
  EXPECT_EQ(Var(2), 1);
}

TEST_F(ScriptSystemTest, ReturningToTheTitleEndsTheChoiceAreasWait) {
  ExpectChoiceWaitEndsWhenLeaving("TITLE", [] { g_mainWnd->ReturnToTitle(); });
}

TEST_F(ScriptSystemTest, LoadingAGameEndsTheChoiceAreasWait) {
  // A game saved during the wait, loaded as the load screen and quick load do.
  ExpectChoiceWaitEndsWhenLeaving("LOAD", [] {
    ASSERT_EQ(g_mainWnd->m_gameSaves->SaveSlot(0, -1), 1);
    ASSERT_TRUE(g_mainWnd->m_gameSaves->LoadSlotAndRefresh(0));
  });
}

TEST_F(ScriptSystemTest, MappedProgramRunsWithItsArgumentsWhileTheScriptWaits) {
  // The program records its arguments, then runs until the test lets it end.
  MakeGameFolder("tools");
  WriteScript("tools/setup.sh",
              "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > args.txt\n"
              "i=0; while [ ! -e go ] && [ $i -lt 2000 ]; do sleep 0.005; i=$((i+1)); done\n");
  WriteGameFile("MOLDAN.SUF", "[Programs]\r\nSETUP=tools\\setup.sh\r\n");
  WriteStart("RunProgram name:\"SETUP\"\nset u16:1 v:1");
  ASSERT_TRUE(StartApp());
  g_theApp.m_windowPos = {12, 34};
  g_theApp.m_effectsEnabled = 1;
  g_theApp.m_effectLevel = 200;
  g_theApp.m_musicEnabled = 0;
  g_theApp.m_musicLevel = 90;
  const bool full = g_theApp.m_fullScreen != 0;
  ASSERT_TRUE(PassUntil([&] { return Engine().GetState() == CScriptEngine::kStateProgramRunning; }));
  ASSERT_TRUE(PassUntil([&] { return std::filesystem::exists(m_folder + "args.txt") && !Read("args.txt").empty(); }));
  EXPECT_TRUE(g_mainWnd->IsProgramRunning());
  if (!full) {
    EXPECT_FALSE(m_backend.IsWindowVisible());
  }

  // Game input is dropped while the program runs.
  PlatformEvent key;
  key.type = PlatformEventType::KeyDown;
  key.vk = 'A';
  EXPECT_TRUE(g_mainWnd->IgnoresInputWhileProgramRuns(key));
  for (int i = 0; i < 5; ++i) Pass();
  EXPECT_EQ(Var(1), 0);

  WriteGameFile("go", "");
  ASSERT_TRUE(PassUntil([&] { return Var(1) == 1; }));
  EXPECT_FALSE(g_mainWnd->IsProgramRunning());
  EXPECT_FALSE(g_mainWnd->IgnoresInputWhileProgramRuns(key));
  EXPECT_TRUE(m_backend.IsWindowVisible());
  char real[PATH_MAX];
  ASSERT_TRUE(realpath((m_folder + "tools/setup.sh").c_str(), real));
  (void)real;
  EXPECT_EQ(Read("args.txt"), std::string("/PARA\n12\n34\n") + (full ? "1" : "0") +
                                  "\n1\n200\n0\n90\n0x00000000\n");
  EXPECT_TRUE(m_backend.MessageBoxes().empty());
}

TEST_F(ScriptSystemTest, UnmappedOrUnsafeProgramsAreNotStarted) {
  MakeGameFolder("tools");
  WriteScript("tools/setup.sh", "touch ran\n");
  WriteGameFile("outside.sh", "");
  // A mapping that leaves the game folder, one to a missing file, one to a folder.
  WriteGameFile("MOLDAN.SUF",
                "[Programs]\r\nUP=..\\setup.sh\r\nABS=/bin/true\r\nGONE=tools\\none.sh\r\nDIR=tools\r\n"
                "PLAIN=outside.sh\r\n");
  WriteStart(
      "RunProgram name:\"SETUP\"\nRunProgram name:\"UP\"\nRunProgram name:\"ABS\"\n"
      "RunProgram name:\"GONE\"\nRunProgram name:\"DIR\"\nRunProgram name:\"PLAIN\"\n"
      "RunProgram name:\"tools/setup\"\nset u16:1 v:1");
  ASSERT_TRUE(StartApp());
  ASSERT_TRUE(PassUntil([&] { return Var(1) == 1; }));
  ASSERT_EQ(m_backend.MessageBoxes().size(), 7u);
  EXPECT_EQ(SjisToUtf8(m_backend.MessageBoxes()[0].textSjis), "SETUP を実行することができませんでした。");
  EXPECT_EQ(SjisToUtf8(m_backend.MessageBoxes()[6].textSjis), "tools/setup を実行することができませんでした。");
  EXPECT_FALSE(std::filesystem::exists(m_folder + "ran"));
  EXPECT_TRUE(m_backend.IsWindowVisible());
}

TEST_F(ScriptSystemTest, DocumentsGoToXdgOpenOnlyWhenSafe) {
  // A recording stand-in for xdg-open, first on PATH.
  MakeGameFolder("bin");
  MakeGameFolder("doc");
  WriteGameFile("doc/Manual.html", "x");
  WriteScript("bin/xdg-open", "printf '%s|' \"$@\" >> \"" + m_folder + "opened.txt\"; echo >> \"" + m_folder + "opened.txt\"\n");
  const char* oldPath = std::getenv("PATH");
  const std::string saved = oldPath ? oldPath : "";
  setenv("PATH", (m_folder + "bin:" + saved).c_str(), 1);
  WriteStart(
      "OpenDocument text:\"https://example.org/a b\"\n"
      "OpenDocument text:\"-e https://x\"\n"
      "OpenDocument text:\"http://x\\ny\"\n"
      "OpenDocument text:\"..\\\\etc\\\\passwd\"\n"
      "OpenDocument text:\"/etc/passwd\"\n"
      "OpenDocument text:\"doc\"\n"
      "OpenDocument text:\"doc\\\\none.html\"\n"
      "OpenDocument text:\"doc\\\\manual.html\"\n"
      "set u16:1 v:1");
  ASSERT_TRUE(StartApp());
  ASSERT_TRUE(PassUntil([&] { return Var(1) == 1; }));
  char real[PATH_MAX];
  ASSERT_TRUE(realpath((m_folder + "doc/Manual.html").c_str(), real));
  const std::string expected = std::string("https://example.org/a b|\n") + real + "|\n";
  const bool both = [&] {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (Read("opened.txt").size() < expected.size() && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return true;
  }();
  setenv("PATH", saved.c_str(), 1);
  EXPECT_TRUE(both);
  // The two accepted texts arrive, in either order; nothing else does.
  std::string opened = Read("opened.txt");
  EXPECT_EQ(opened.size(), expected.size()) << opened;
  EXPECT_NE(opened.find(std::string("https://example.org/a b|\n")), std::string::npos) << opened;
  EXPECT_NE(opened.find(std::string(real) + "|\n"), std::string::npos) << opened;
}

}  // namespace
