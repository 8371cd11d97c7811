// Other programs and documents: the program a script names is started only when the setup file
// maps its bare name to a program file inside the game folder ("[Programs]" section,
// NAME=relative/path); documents are web addresses or files inside the game folder, handed to
// xdg-open. Both are started with an argument vector, never through a shell.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "app/MainWnd.h"
#include "platform/FilePath.h"
#include "platform/IniFile.h"
#include "platform/MessageQueue.h"
#include "platform/PlatformBackend.h"
#include "platform/Process.h"
#include "platform/ShiftJis.h"
#include "sound/SoundManager.h"

namespace {

constexpr const char* kProgramsSection = "Programs";
constexpr uint32_t kSoundRestartRate = 44100;

std::string GameFolder() {
  return g_theApp.m_programFolder.empty() ? std::string(".") : g_theApp.m_programFolder;
}

// The real path of the program the setup file maps `name` to, or empty: the mapping must name
// an existing, executable regular file inside the game folder.
std::string FindMappedProgram(const std::string& name) {
  char setup[260];
  GetSetupFilePath(setup, sizeof setup);
  const std::string target = ReadIniString(setup, kProgramsSection, name, "");
  if (target.empty() || IsRefusedGameName(target)) return {};
  std::string host;
  if (FindHostPath(target, &host) != HostEntryKind::file) return {};
  std::string real = FindRegularFileInside(GameFolder(), host);
  if (real.empty() || access(real.c_str(), X_OK) != 0) return {};
  return real;
}

void ShowNotStarted(CMainWnd& window, const std::string& what) {
  window.ShowMessage(FillShiftJisTemplate(SjisText("%s を実行することができませんでした。"), what).c_str(),
                     kMbOk | kMbIconStop);
}

}  // namespace

bool CMainWnd::RunMappedProgram(const std::string& name) {
  if (IsProgramRunning()) return false;
  const std::string path = FindMappedProgram(name);
  if (path.empty()) {
    ShowNotStarted(*this, name);
    return false;
  }
  // The program's arguments: its own marker, the window position, the screen mode, the effect
  // and music settings, and a window handle of 0 (there is none to give).
  std::vector<std::string> argv = {path, "/PARA"};
  for (int32_t v : {g_theApp.m_windowPos.x, g_theApp.m_windowPos.y,
                    int32_t(g_theApp.m_fullScreen ? 1 : 0), int32_t(g_theApp.m_effectsEnabled),
                    int32_t(g_theApp.m_effectLevel), int32_t(g_theApp.m_musicEnabled),
                    int32_t(g_theApp.m_musicLevel)})
    argv.push_back(std::to_string(v));
  argv.push_back("0x00000000");

  CPlatformBackend* p = GetPlatform();
  if (g_theApp.m_fullScreen) m_messageBoxOpen = 1;
  else if (p) p->ShowNativeWindow(ShowKind::Hide);

  const int32_t pid = SpawnProgram(path, argv, false);
  if (pid < 0) {
    RestoreAfterProgram();
    ShowNotStarted(*this, path);
    return false;
  }
  m_programWatch = std::make_unique<CChildWatch>();
  // The loop may sleep, or skip its passes while the window is hidden: the end wakes it.
  m_programWatch->Watch(pid, [] { PostAppMessage(kMsgProgramEnded); });
  return true;
}

bool CMainWnd::IsProgramRunning() const { return m_programWatch && m_programWatch->IsWatching(); }

bool CMainWnd::PollRunningProgram() {
  if (!IsProgramRunning()) return true;
  if (!m_programWatch->HasEnded()) return false;
  m_programWatch.reset();
  RestoreAfterProgram();
  return true;
}

bool CMainWnd::IgnoresInputWhileProgramRuns(const PlatformEvent& e) const {
  if (!IsProgramRunning()) return false;
  switch (e.type) {
    case PlatformEventType::KeyDown:
    case PlatformEventType::KeyUp:
    case PlatformEventType::SysKeyDown:
    case PlatformEventType::SysKeyUp:
    case PlatformEventType::MouseMove:
    case PlatformEventType::ButtonDown:
    case PlatformEventType::ButtonUp:
    case PlatformEventType::ButtonDblClk:
    case PlatformEventType::MouseWheel:
      return true;
    default:
      return false;
  }
}

void CMainWnd::RestoreAfterProgram() {
  // The other program may have taken the audio device: the output is opened again.
  if (CSoundManager* sound = GetSoundManager()) {
    sound->Shutdown();
    sound->Init(kSoundRestartRate);
  }
  if (g_theApp.m_fullScreen) {
    m_messageBoxOpen = 0;
    SetFullScreen(1, 1);
  } else {
    SetFullScreen(0, 1);
  }
  CPlatformBackend* p = GetPlatform();
  if (!p) return;
  p->ShowNativeWindow(ShowKind::Show);
  p->RaiseWindow();
  if (!g_theApp.m_fullScreen) {
    // Brought to the front without staying above other windows.
    p->SetWindowTopMost(true);
    p->SetWindowTopMost(false);
  }
}

bool CMainWnd::OpenDocument(const std::string& text) {
  if (!IsPlainDocumentText(text)) return false;
  std::string target;
  if (IsWebAddress(text)) {
    target = text;
  } else {
    std::string host;
    if (IsRefusedGameName(text) || FindHostPath(text, &host) != HostEntryKind::file) return false;
    // The opener gets the full path, so that it never reads the text as an address or option.
    target = FindRegularFileInside(GameFolder(), host);
    if (target.empty()) return false;
  }
  const int32_t pid = SpawnProgram("xdg-open", {"xdg-open", target}, true);
  if (pid < 0) return false;
  ReapChildInBackground(pid);
  if (CPlatformBackend* p = GetPlatform()) p->RaiseWindow();
  return true;
}
