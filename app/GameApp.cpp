/*
 * Brings the application up and takes it down, and settles its font and display choices.
 * InitInstance runs a fixed chain: program folder, setup file, instance lock, display check, then
 * input, graphics sources and main window; a step that refuses ends the start with false.
 * ExitInstance writes the setup and frees the objects the chain left in globals. FindDisplayMode
 * feeds CheckDisplay, which decides between full screen and a window.
 */
#include "app/GameApp.h"

#include <cstdlib>
#include <cstring>
#include <set>

#include "app/InputState.h"
#include "app/MainWnd.h"
#include "app/MainWndDisplayHost.h"
#include "platform/InstanceLock.h"
#include "platform/PlatformBackend.h"
#include "platform/ProgramFolder.h"
#include "platform/ShiftJis.h"
#include "platform/VirtualKeys.h"

const char* const kGameTitle = "Quorvane";

namespace {
struct FontRow {
  const char* face;  // UTF-8
  uint32_t charset;
};
// Indexed by g_language through GetCurrentFontDesc.
constexpr FontRow kFontRows[4] = {
    {"ＭＳ ゴシック", 128}, {"Times New Roman", 0}, {"GulimChe", 129}, {"MingLiU", 136}};

// Keeps at most 29 bytes; strncpy adds no terminator when the source is longer, so the last byte
// is set by hand.
void CopyName(char (&dst)[30], const char* src) {
  std::strncpy(dst, src, sizeof dst - 1);
  dst[sizeof dst - 1] = '\0';
}
}  // namespace

int32_t SetFixedPitchFlag(int32_t flag) {
  int32_t old = g_fixedPitchFlag;
  g_fixedPitchFlag = flag;
  return old;
}

namespace {

// Text drawing and the effects read the application's settings and input through these while
// the application runs.
CAppTextSettings g_appTextSettings;
CInputSkipRequests g_inputSkipRequests;

void InstallGraphicsSettings() {
  SetTextSettings(&g_appTextSettings);
  SetSkipRequestSource(&g_inputSkipRequests);
}

// Called before g_input is deleted, because the skip source reads the input state.
void RemoveGraphicsSettings() {
  SetTextSettings(nullptr);
  SetSkipRequestSource(nullptr);
}

}  // namespace

uint32_t RegisterWheelMessage() {
  // Only very old systems needed the registered wheel message; wheels arrive as wheel events.
  return 0;
}

// Runs during static initialisation, since g_theApp is a global; the plain globals it sets are
// constant-initialised and already exist.
CGameApp::CGameApp() {
  g_language = 0;
  g_fixedPitchFlag = 0;
  for (int i = 0; i < 4; ++i) InitFontDesc(i);
  std::srand(PlatformTimeMs());
}

CGameApp::~CGameApp() = default;

void CGameApp::InitFontDesc(int i) {
  if (i < 0 || i >= 4) return;
  // Only face 0 has characters outside ASCII, so it alone needs converting.
  const char* face = i == 0 ? SjisText(kFontRows[i].face) : kFontRows[i].face;
  CopyName(m_fonts[i].face, face);
  CopyName(m_fonts[i].altFace, face);
  m_fonts[i].charset = kFontRows[i].charset;
}

const FontDesc* CGameApp::GetFontDesc(int i) const {
  if (i < 0 || i >= 4) return nullptr;
  return &m_fonts[i];
}

// Null when g_language is outside 0..3.
const FontDesc* CGameApp::GetCurrentFontDesc() const { return GetFontDesc(g_language); }

uint8_t DetectMmx() {
#if defined(__x86_64__) || defined(__i386__)
  return __builtin_cpu_supports("mmx") ? 1 : 0;
#else
  return 0;
#endif
}

std::string GetProgramFolder() { return GetProgramFolderPath(); }

bool CheckSingleInstance(const std::string& name, uint8_t bringToFront) {
  auto* lock = new CInstanceLock;
  CInstanceLock::Result r = lock->Acquire(name);
  // The global takes ownership and keeps the lock held until ExitInstance deletes it.
  if (r == CInstanceLock::Result::Acquired) {
    delete g_instanceMutex;
    g_instanceMutex = lock;
    return false;
  }
  delete lock;
  // Without a usable lock file nothing says another copy runs: start without the lock.
  if (r == CInstanceLock::Result::Unavailable) return false;
  if (bringToFront == 1) {
    if (CPlatformBackend* p = GetPlatform()) p->BringOtherInstanceToFront(name);
  }
  return true;
}

void CGameApp::RegisterMainWindowClass() {
  // There are no window classes here; the name is still kept once per instance.
  static std::set<std::string> registered;
  registered.insert(m_windowClassName);
}

bool CGameApp::FindDisplayMode(uint32_t bitsPerPixel) {
  CPlatformBackend* p = GetPlatform();
  m_displayMode = DisplayModeInfo{};
  if (!p) return false;
  // Rate 0 accepts any refresh rate. A 1920x1080 desktop at 60 Hz makes the search pass over
  // 800x600 at 75 Hz, while a 640x480 desktop takes the first 800x600 mode of the right depth.
  uint32_t wantedRate = 0;
  DisplayModeInfo current;
  if (p->GetCurrentDisplayMode(current) && current.width >= 800 && current.height >= 600) wantedRate = current.refreshRate;
  DisplayModeInfo mode;
  for (uint32_t i = 0; p->GetDisplayMode(i, mode); ++i) {
    if (mode.width == 800 && mode.height == 600 && mode.bitsPerPixel == bitsPerPixel &&
        (wantedRate == 0 || mode.refreshRate == wantedRate)) {
      m_displayMode = mode;
      return true;
    }
  }
  // No match: keep no mode at all, so nothing can ever switch to a wrong one.
  return false;
}

bool CGameApp::CheckDisplay() {
  CPlatformBackend* p = GetPlatform();
  if (!p) return false;
  // Holding F8 or W at start asks for a window, but the capability test below can still force full
  // screen.
  if (p->IsKeyDown(VK_F8) || p->IsKeyDown('W')) m_fullScreen = 0;
  uint32_t depth = p->GetDesktopBitsPerPixel();
  if (depth < 16) {
    p->ShowMessageBox(SjisText("現在の環境では色数が少ないため、アプリケーションを実行できません。\n"
                               "ハイカラー以上のモードで実行して下さい。"),
                      SjisText("警告"), kMbOk | kMbIconExclamation);
    return false;
  }
  m_displayCaps = FindDisplayMode(depth) ? 1 : 0;
  int32_t w = 0, h = 0;
  p->GetDesktopSize(w, h);
  if (w > 800 && h > 600) m_displayCaps |= 2;
  // A 1920x1080 desktop with a matching mode gives 3 and keeps the setting. An 800x600 desktop is
  // not larger, so bit 1 stays clear and full screen is forced; 2 means no matching mode, so only
  // a window is left.
  if (m_displayCaps == 0 || m_displayCaps == 1) m_fullScreen = 1;
  else if (m_displayCaps == 2) m_fullScreen = 0;
  return true;
}

bool CGameApp::InitInstance() {
  m_instance = nullptr;
  m_hasMmx = DetectMmx();
  // (No COM here: nothing in this engine needs it.)
  m_cdDriveIndex = -1;
  m_programFolder = GetProgramFolder();
  // The setup path is relative to the current folder, so this must come before ReadSetup.
  ChangeCurrentFolder(m_programFolder);
  ReadSetup();
  if (CheckSingleInstance(m_title, 1)) return false;
  m_windowClassName = "Quorvane:" + m_title;
  RegisterMainWindowClass();
  if (!CheckDisplay()) return false;
  g_input = new CInputState;
  InstallGraphicsSettings();
  g_mainWnd = new CMainWnd;
  int result = g_mainWnd->CreateMainWindow();
  if (result == 1) {
    SetMainWindow(g_mainWnd);
    return true;
  }
  // Undoes the steps above in reverse order, so the window goes while the input state still
  // exists.
  delete g_mainWnd;
  g_mainWnd = nullptr;
  RemoveGraphicsSettings();
  delete g_input;
  g_input = nullptr;
  return false;
}

int CGameApp::ExitInstance() {
  WriteSetup();
  // The null tests let this run when the start ended early. The framework's main window pointer is
  // cleared before the delete so that it does not dangle.
  if (g_mainWnd) {
    if (g_mainWnd->HasWindow()) g_mainWnd->DestroyWindow();
    if (GetMainWindow() == g_mainWnd) SetMainWindow(nullptr);
    delete g_mainWnd;
    g_mainWnd = nullptr;
  }
  // Released after the window is gone, so another copy is turned away until then.
  if (g_instanceMutex) {
    delete g_instanceMutex;
    g_instanceMutex = nullptr;
  }
  RemoveGraphicsSettings();
  if (g_input) {
    delete g_input;
    g_input = nullptr;
  }
  return CPlatformApp::ExitInstance();
}
