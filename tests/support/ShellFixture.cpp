/*
 * Gives each shell test fresh process state: SetUp makes a temporary game folder with the little a
 * start needs, installs the headless backend and rebuilds the shell's globals, and TearDown undoes
 * this. The globals outlive a test, so ResetShellGlobals runs at both ends, each time while the
 * backend is installed. StartApp and Deliver then drive the rebuilt g_theApp.
 */
#include "tests/support/ShellFixture.h"

#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>

#include "app/GameApp.h"
#include "app/GameClock.h"
#include "app/InputState.h"
#include "app/MainWnd.h"
#include "files/SaveFile.h"
#include "platform/InstanceLock.h"
#include "platform/MessageQueue.h"
#include "platform/ProgramFolder.h"
#include "tools/lib/QsxAssembler.h"

void ResetShellGlobals() {
  if (g_mainWnd) {
    // The window is destroyed before its object, and both go before the application object is
    // rebuilt.
    if (g_mainWnd->HasWindow()) g_mainWnd->DestroyWindow();
    delete g_mainWnd;
    g_mainWnd = nullptr;
  }
  delete g_input;
  g_input = nullptr;
  // The save file is a static object of the process: each test starts with it closed.
  if (g_saveFile.IsOpen()) g_saveFile.Close();
  delete g_instanceMutex;
  g_instanceMutex = nullptr;
  // The object is rebuilt in place, so its address stays valid and the destructor at process exit
  // finds a live object.
  g_theApp.~CGameApp();
  new (&g_theApp) CGameApp();
  g_gameClock = CGameClock();
  g_idleQuit = 0;
  g_idlePhase = 0;
  g_lastStepTime = 0;
  g_lastMovieStepTime = 0;
  g_timerResolutionOn = 0;
  GetMessageQueue().Clear();
}

void ShellTest::SetUp() {
  char cwd[PATH_MAX];
  m_oldCwd = getcwd(cwd, sizeof cwd) ? cwd : "/";
  // mkdtemp writes the final name into this array, so it can't be a string literal.
  char tmpl[] = "/tmp/qvshellXXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  m_folder = std::string(tmpl) + "/";
  ASSERT_TRUE(SetProgramFolderPath(m_folder));
  CInstanceLock::SetLockFolder(tmpl);
  // Every game has its picture archive; without it the main window refuses to start.
  std::filesystem::create_directories(m_folder + "PXM");
  // The script engine needs a start scenario to create the window; one that only halts.
  std::filesystem::create_directories(m_folder + "QSX");
  std::vector<uint8_t> start = BuildQsx("halt\n");
  WriteGameFile("QSX/START.qsx", std::string(start.begin(), start.end()));
  m_backend.SetTime(1000);
  SetPlatform(&m_backend);
  ResetShellGlobals();
}

void ShellTest::TearDown() {
  ResetShellGlobals();
  SetPlatform(nullptr);
  CInstanceLock::SetLockFolder("");
  // The process leaves the folder before it is deleted; a failed delete sets ec and does not
  // throw.
  if (chdir(m_oldCwd.c_str()) != 0) std::perror("chdir");
  std::error_code ec;
  std::filesystem::remove_all(m_folder, ec);
}

void ShellTest::WriteGameFile(const std::string& name, const std::string& bytes) {
  std::ofstream out(m_folder + name, std::ios::binary);
  out << bytes;
}

std::string ShellTest::ReadGameFile(const std::string& name) {
  std::ifstream in(m_folder + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void ShellTest::MakeGameFolder(const std::string& name) { std::filesystem::create_directories(m_folder + name); }

bool ShellTest::StartApp() { return g_theApp.InitInstance(); }

void ShellTest::Deliver(const PlatformEvent& event) {
  m_backend.PushEvent(event);
  g_theApp.PumpMessages();
}
