// Base of the engine's application object: start-up and exit overrides and the message loop
// with idle processing (events are drained and dispatched, then the idle handler runs for as
// long as it asks for more and nothing is pending).
#pragma once

#include <cstdint>

class CPlatformWindow;
struct PlatformEvent;

class CPlatformApp {
 public:
  CPlatformApp();
  virtual ~CPlatformApp();
  CPlatformApp(const CPlatformApp&) = delete;
  CPlatformApp& operator=(const CPlatformApp&) = delete;

  virtual bool InitInstance() { return true; }
  virtual int ExitInstance() { return m_exitCode; }
  // One idle pass; true asks for another pass at once. The base has nothing to do.
  virtual bool OnIdle(long count);

  // InitInstance, the message loop while it succeeded, then ExitInstance; returns its result.
  int Run();
  // Drains and dispatches every pending event and posted message; false once quit was asked.
  bool PumpMessages();
  // Ends the message loop after the current pass.
  void PostQuit(int exitCode = 0);
  bool IsQuitRequested() const { return m_quit; }
  void ResetQuit() { m_quit = false; }

  // The idle handler asks the loop to sleep before the next pass: it then waits at most `ms`
  // for an event (0: the next pass follows at once). Asked again on every pass.
  void RequestIdleSleep(uint32_t ms) { m_idleSleepMs = ms; }
  uint32_t GetIdleSleepRequest() const { return m_idleSleepMs; }
  // Off: the loop never sleeps while the idle handler wants passes (tests compare both ways).
  void SetIdleSleepEnabled(bool on) { m_idleSleepEnabled = on; }

  // The window that receives posted messages; destroying it ends the loop.
  CPlatformWindow* GetMainWindow() const { return m_mainWindow; }
  void SetMainWindow(CPlatformWindow* window) { m_mainWindow = window; }

 protected:
  void DispatchToMainWindow(const PlatformEvent& event);

  CPlatformWindow* m_mainWindow = nullptr;
  bool m_quit = false;
  int m_exitCode = 0;
  uint32_t m_idleSleepMs = 0;
  bool m_idleSleepEnabled = true;
};

// The one application object of the process (the most recently constructed one).
CPlatformApp* GetPlatformApp();
