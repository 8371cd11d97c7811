#include "platform/PlatformApp.h"

#include "platform/MessageQueue.h"
#include "platform/PlatformBackend.h"
#include "platform/PlatformWindow.h"

namespace {
CPlatformApp* g_platformApp = nullptr;
// While active the loop blocks only as long as the idle handler asks; this bounds the wait of
// an inactive loop so that a one-shot timer or a posted message from a backend without wake-up
// is still seen.
constexpr uint32_t kIdleWaitMs = 50;
}  // namespace

CPlatformApp* GetPlatformApp() { return g_platformApp; }

CPlatformApp::CPlatformApp() { g_platformApp = this; }

CPlatformApp::~CPlatformApp() {
  if (g_platformApp == this) g_platformApp = nullptr;
}

bool CPlatformApp::OnIdle(long) { return false; }

void CPlatformApp::PostQuit(int exitCode) {
  m_quit = true;
  m_exitCode = exitCode;
}

void CPlatformApp::DispatchToMainWindow(const PlatformEvent& event) {
  if (m_mainWindow) m_mainWindow->DispatchEvent(event);
}

bool CPlatformApp::PumpMessages() {
  CPlatformBackend* backend = GetPlatform();
  if (!backend) return false;
  PlatformEvent event;
  while (!m_quit) {
    PostedMessage posted;
    if (GetMessageQueue().Take(posted)) {
      PlatformEvent e;
      e.type = PlatformEventType::Posted;
      e.message = posted.message;
      e.wParam = posted.wParam;
      e.lParam = posted.lParam;
      DispatchToMainWindow(e);
      continue;
    }
    if (!backend->PollEvent(event)) break;
    DispatchToMainWindow(event);
  }
  return !m_quit;
}

int CPlatformApp::Run() {
  if (InitInstance()) {
    CPlatformBackend* backend = GetPlatform();
    while (backend && PumpMessages()) {
      long count = 0;
      bool more = true;
      while (!m_quit && more) {
        m_idleSleepMs = 0;
        more = OnIdle(count++);
        if (backend->HasPendingEvent() || !GetMessageQueue().IsEmpty()) break;
        if (more && m_idleSleepMs != 0 && m_idleSleepEnabled) {
          // Nothing to do before the time asked for or an event: wait, then take the events.
          backend->SleepUntilEvent(m_idleSleepMs);
          break;
        }
      }
      if (m_quit) break;
      if (!more && GetMessageQueue().IsEmpty() && !backend->HasPendingEvent()) {
        if (!backend->WaitForEvent(kIdleWaitMs)) break;
      }
    }
  }
  return ExitInstance();
}
