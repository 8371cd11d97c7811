// The shell's static objects, in the order they must be built: the game clock, the registered
// wheel message, then the application object (the save file and the scenario check live in
// their own subsystems and depend on none of these). Destroyed in reverse order at exit.
#include "app/GameApp.h"
#include "app/GameClock.h"
#include "app/InputState.h"
#include "app/MainWnd.h"

CGameClock g_gameClock;
uint32_t g_wheelMessage = RegisterWheelMessage();
CGameApp g_theApp;

// Plain values: constant-initialised, so their place in the order does not matter.
CMainWnd* g_mainWnd = nullptr;
CInputState* g_input = nullptr;
CInstanceLock* g_instanceMutex = nullptr;
int32_t g_language = 0;
int32_t g_fixedPitchFlag = 0;
uint32_t g_idleQuit = 0;
uint8_t g_idlePhase = 0;
uint32_t g_lastStepTime = 0;
uint32_t g_lastMovieStepTime = 0;
uint8_t g_timerResolutionOn = 0;
