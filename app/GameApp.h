// The application object: start-up checks (single instance, display), the machine settings and
// the setup file, the idle frame loop, and shutdown. Every subsystem reads its settings here.
#pragma once

#include <cstdint>
#include <string>

#include "graphics/FontDesc.h"
#include "platform/PlatformApp.h"
#include "platform/PlatformTypes.h"

class CMainWnd;
class CInputState;
class CInstanceLock;

struct WindowPos {
  int32_t x = 0;
  int32_t y = 0;
};

class CGameApp : public CPlatformApp {
 public:
  CGameApp();
  ~CGameApp() override;

  bool InitInstance() override;
  bool OnIdle(long count) override;
  int ExitInstance() override;

  // Setup file: always returns 1.
  int ReadSetup();
  void WriteSetup();
  bool VoiceArchiveExists();

  void RegisterMainWindowClass();
  bool CheckDisplay();
  bool FindDisplayMode(uint32_t bitsPerPixel);

  void InitFontDesc(int i);
  const FontDesc* GetFontDesc(int i) const;
  const FontDesc* GetCurrentFontDesc() const;

  // --- start-up ---
  std::string m_programFolder;  // with a trailing '/'
  void* m_instance = nullptr;   // no module handle here; kept for code that passes it on
  uint8_t m_hasMmx = 0;
  std::string m_title;            // Shift-JIS
  std::string m_windowClassName;  // "Quorvane:" + title
  DisplayModeInfo m_displayMode;  // the 800x600 mode found; all zero when none
  uint8_t m_displayCaps = 0;      // bit 0: 800x600 at desktop depth; bit 1: desktop larger
  FontDesc m_fonts[4];
  uint32_t m_lastStep17 = 0;
  uint32_t m_lastStep50 = 0;

  // --- machine settings ---
  uint8_t m_fullScreen = 1;
  uint32_t m_voiceEnabled = 0;
  uint32_t m_effectsEnabled = 0;
  uint32_t m_musicEnabled = 0;
  uint8_t m_voiceLevel = 0;
  uint8_t m_effectLevel = 0;
  uint8_t m_musicLevel = 0;
  uint8_t m_textSpeed = 0;
  uint32_t m_optionSwitches[12] = {};
  uint8_t m_voiceMasterPercent = 100;
  uint8_t m_musicMasterPercent = 100;
  uint8_t m_effectMasterPercent = 100;
  uint8_t m_voiceMode = 0;
  int32_t m_cdDriveIndex = -1;
  uint8_t m_menuLoadSaveAllowed = 0;
  uint8_t m_rightClickHidesText = 1;
  uint8_t m_frameVariant = 0;
  uint8_t m_captureSaveText = 0;
  uint8_t m_backlogRecording = 1;
  uint32_t m_testSoundCount = 7;
  uint8_t m_voiceDataPresent = 1;
  IconHandle m_icon = nullptr;
  std::string m_helpFile;
  std::string m_startScenario;
  std::string m_scenarioFolder;
  std::string m_dataFolder;
  std::string m_musicFolder;
  std::string m_voiceFolder;
  std::string m_scenarioArchiveName;
  std::string m_imageArchiveName;
  std::string m_musicArchiveName;
  std::string m_effectArchiveName;
  std::string m_voiceArchiveName;
  std::string m_dataArchiveName;
  WindowPos m_windowPos;
};

// The built-in game title (UTF-8 in the source; m_title holds it as Shift-JIS).
extern const char* const kGameTitle;
// Name of the setup file in the program folder.
extern const char* const kSetupFileName;

extern CGameApp g_theApp;
extern CMainWnd* g_mainWnd;
extern CInputState* g_input;
extern CInstanceLock* g_instanceMutex;
extern int32_t g_language;
extern int32_t g_fixedPitchFlag;
// Stores a new fixed-pitch flag and returns the previous one.
int32_t SetFixedPitchFlag(int32_t flag);

// Idle-handler state (all 0 at start).
extern uint32_t g_idleQuit;
extern uint8_t g_idlePhase;
extern uint32_t g_lastStepTime;
extern uint32_t g_lastMovieStepTime;

// The registered wheel message; 0 here, so its handler never fires.
extern uint32_t g_wheelMessage;
uint32_t RegisterWheelMessage();

// True when another instance of name runs (then, with bringToFront 1, its window is raised);
// otherwise takes the lock into g_instanceMutex and returns false.
bool CheckSingleInstance(const std::string& name, uint8_t bringToFront);
uint8_t DetectMmx();
std::string GetProgramFolder();
// ".\" + setup file name into buffer, cut to min(size, 260) - 1 characters.
void GetSetupFilePath(char* buffer, size_t size);
// One key of section "StartUpInfo" into buffer (cut to size - 1 characters).
void ReadStartUpInfo(const char* key, const char* def, char* buffer, size_t size, const char* path);
