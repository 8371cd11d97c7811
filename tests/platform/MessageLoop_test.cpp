// The message loop: posted messages from other threads, dispatch to the window, the idle
// handler, and the canvas presents.
#include <gtest/gtest.h>
#include <SDL.h>

#include <csignal>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/HeadlessBackend.h"
#include "platform/MessageQueue.h"
#include "platform/PlatformApp.h"
#include "platform/PlatformWindow.h"
#include "platform/SdlBackend.h"
#include "platform/VirtualKeys.h"

namespace {

// Drives the message loop with a scripted backend, so the tests decide which events arrive, what
// the clock says and what a wait does. Backend events and messages from the shared queue go
// through PumpMessages or Run to a RecordingWindow, which stores or counts the handler calls.
// LoopTest must install its backend before a window is created, and it empties the queue around
// each test so that no message leaks into the next. The key and signal tests use CSdlBackend
// directly, without that fixture.
class RecordingWindow : public CPlatformWindow {
 public:
  std::vector<uint32_t> posted;
  std::vector<uint32_t> keys;
  int created = 0, destroyed = 0, closes = 0;
  // What OnCreate returns: 0 lets the creation succeed, and -1 makes CreateNativeWindow fail.
  int32_t createResult = 0;
  int32_t OnCreate() override {
    ++created;
    return createResult;
  }
  void OnDestroy() override { ++destroyed; }
  void OnClose() override {
    ++closes;
    // Counting the close would not end the loop. Run returns in the idle test because the window
    // is destroyed here.
    DestroyWindow();
  }
  void OnKeyDown(uint32_t vk, uint32_t, uint32_t) override { keys.push_back(vk); }
  void OnPostedMessage(uint32_t m, uintptr_t, intptr_t) override { posted.push_back(m); }
};

class CountingApp : public CPlatformApp {
 public:
  RecordingWindow window;
  int idles = 0;
  int limit = 0;
  bool InitInstance() override {
    // The window is registered as the main window only once it exists; a failed creation is passed
    // on as a failed start.
    if (!window.CreateNativeWindow(NativeWindowParams{})) return false;
    SetMainWindow(&window);
    return true;
  }
  // True asks for another idle call. With a limit of 5, calls 1 to 4 return true and the fifth
  // returns false, which lets the loop wait. With the default limit of 0 the first call already
  // returns false.
  bool OnIdle(long) override { return ++idles < limit; }
};

class LoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetPlatform(&m_backend);
    GetMessageQueue().Clear();
  }
  void TearDown() override {
    // Runs while m_backend is still alive, so the global platform pointer never outlives the
    // object it points to.
    SetPlatform(nullptr);
    GetMessageQueue().Clear();
  }
  CHeadlessBackend m_backend;
};

TEST_F(LoopTest, PostedMessagesFromOtherThreadsArriveInOrder) {
  CountingApp app;
  ASSERT_TRUE(app.InitInstance());
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([] {
      for (int i = 0; i < 100; ++i) PostAppMessage(0x405);
    });
  // Joining first guarantees that 0x441 is queued behind the 4 * 100 messages of the threads,
  // which makes it the last of 401.
  for (auto& t : threads) t.join();
  PostAppMessage(0x441);
  PlatformEvent key;
  key.type = PlatformEventType::KeyDown;
  key.vk = VK_SPACE;
  m_backend.PushEvent(key);
  // A single call has to drain both sources, the posted messages and the key event of the backend.
  EXPECT_TRUE(app.PumpMessages());
  ASSERT_EQ(app.window.posted.size(), 401u);
  EXPECT_EQ(app.window.posted.back(), 0x441u);
  EXPECT_EQ(app.window.keys, std::vector<uint32_t>{VK_SPACE});
  // A posted close request goes to the close handler; destroying the main window ends the loop.
  PostAppMessage(kMsgClose);
  EXPECT_FALSE(app.PumpMessages());
  EXPECT_EQ(app.window.closes, 1);
  EXPECT_EQ(app.window.destroyed, 1);
  EXPECT_EQ(app.GetMainWindow(), nullptr);
}

TEST_F(LoopTest, IdleRunsWhileItAsksAndTheLoopWaitsOtherwise) {
  CountingApp app;
  app.limit = 5;
  int waits = 0;
  // The hook stands in for blocking: it returns true after supplying an event and false when there
  // is nothing to deliver.
  m_backend.SetWaitHook([&] {
    ++waits;
    if (waits == 1) {  // the first wait brings a close
      PlatformEvent close;
      close.type = PlatformEventType::Close;
      m_backend.PushEvent(close);
      return true;
    }
    return false;
  });
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(app.idles, 5);
  // The close is handled and Run returns before a second wait or a sixth idle call.
  EXPECT_EQ(waits, 1);
  EXPECT_EQ(app.window.closes, 1);
}

TEST_F(LoopTest, FailedCreationRunsTheDestroyHandlerAndLeavesNoWindow) {
  RecordingWindow w;
  w.createResult = -1;
  EXPECT_FALSE(w.CreateNativeWindow(NativeWindowParams{}));
  EXPECT_EQ(w.created, 1);
  EXPECT_EQ(w.destroyed, 1);
  EXPECT_FALSE(m_backend.HasNativeWindow());
  EXPECT_FALSE(w.HasWindow());
}

TEST_F(LoopTest, PresentsAreClippedToTheClientArea) {
  RecordingWindow w;
  ASSERT_TRUE(w.CreateNativeWindow(NativeWindowParams{}));
  // Cut to the 800x600 client area this becomes {0, 590, 800, 600}.
  PlatformRect r{-10, 590, 900, 700};
  w.PresentCanvas(&r);
  // Right edges are exclusive, so a rectangle starting at 800 is empty after clipping and records
  // no present. That is why three calls leave two entries.
  PlatformRect outside{800, 0, 900, 10};
  w.PresentCanvas(&outside);
  w.PresentCanvas();
  ASSERT_EQ(m_backend.Presents().size(), 2u);
  EXPECT_EQ(m_backend.Presents()[0].left, 0);
  EXPECT_EQ(m_backend.Presents()[0].right, 800);
  EXPECT_EQ(m_backend.Presents()[0].bottom, 600);
  EXPECT_EQ(m_backend.Presents()[1].top, 0);
  w.DestroyWindow();
}

TEST_F(LoopTest, OneShotTimersFireOnTheVirtualClock) {
  int fired = 0;
  // The clock is 256 ms before its wrap, so the 2000 ms timer is due at 1744. Comparing the raw
  // numbers would take it as due already.
  m_backend.SetTime(0xFFFFFF00u);  // due time past the wrap
  m_backend.StartOneShotTimer(2000, [&] { ++fired; });
  // Adds 10 instead of 1, so a cancelled timer that fired anyway would be told apart in `fired`.
  uint32_t cancelled = m_backend.StartOneShotTimer(100, [&] { fired += 10; });
  m_backend.CancelTimer(cancelled);
  m_backend.AdvanceTime(1999);
  EXPECT_EQ(fired, 0);
  m_backend.AdvanceTime(1);
  EXPECT_EQ(fired, 1);
  m_backend.AdvanceTime(5000);
  EXPECT_EQ(fired, 1);
}

TEST(KeyTranslation, SdlKeysBecomeVirtualKeys) {
  struct Case {
    int32_t key, scan;
    uint32_t vk;
  } cases[] = {
      {SDLK_a, SDL_SCANCODE_A, 'A'},           {SDLK_z, SDL_SCANCODE_Z, 'Z'},
      {SDLK_0, SDL_SCANCODE_0, '0'},           {SDLK_RETURN, SDL_SCANCODE_RETURN, VK_RETURN},
      {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, VK_RETURN},
      {SDLK_F1, SDL_SCANCODE_F1, VK_F1},       {SDLK_F12, SDL_SCANCODE_F12, VK_F12},
      {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, VK_SHIFT}, {SDLK_RCTRL, SDL_SCANCODE_RCTRL, VK_CONTROL},
      {SDLK_LALT, SDL_SCANCODE_LALT, VK_MENU}, {SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, VK_PRIOR},
      {SDLK_HOME, SDL_SCANCODE_HOME, VK_HOME}, {SDLK_LEFT, SDL_SCANCODE_LEFT, VK_LEFT},
      {SDLK_DOWN, SDL_SCANCODE_DOWN, VK_DOWN}, {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, VK_ESCAPE},
      {SDLK_SPACE, SDL_SCANCODE_SPACE, VK_SPACE}, {SDLK_KP_5, SDL_SCANCODE_KP_5, VK_NUMPAD0 + 5},
      {SDLK_KP_0, SDL_SCANCODE_KP_0, VK_NUMPAD0}, {SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, VK_OEM_1},
      {SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(CSdlBackend::TranslateKey(c.key, c.scan), c.vk) << c.key;
}

// A SIGTERM (a session ending, `kill`) reaches the window as a close request, which asks the
// player before quitting like the window's close button.
TEST(SdlBackend, ATerminateSignalArrivesAsACloseRequest) {
  // Must be set before Init, because SDL chooses its video driver while initializing. The dummy
  // driver needs no display.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  CSdlBackend backend;
  ASSERT_TRUE(backend.Init());
  EXPECT_FALSE(backend.IsClosePending());
  // The signal is handled before raise returns, so the next line can check it without waiting.
  // Init must have put a handler in place, or the default action would end the test process.
  std::raise(SIGTERM);
  EXPECT_TRUE(backend.IsClosePending());
  PlatformEvent e;
  ASSERT_TRUE(backend.PollEvent(e));
  EXPECT_EQ(e.type, PlatformEventType::Close);
}

}  // namespace
