// Backend for tests: a virtual clock advanced by the test, scripted events and key states, a
// fake display, and records of what the engine showed (window state, presents, message boxes,
// cursors). Nothing here touches the machine.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/PlatformBackend.h"

struct RecordedMessageBox {
  std::string textSjis;
  std::string captionSjis;
  uint32_t flags = 0;
  int32_t answer = 0;
};

class CHeadlessBackend : public CPlatformBackend {
 public:
  CHeadlessBackend();
  ~CHeadlessBackend() override;

  // --- what the test controls ---
  void SetTime(uint32_t ms);
  void AdvanceTime(uint32_t ms);  // also fires due one-shot timers
  void PushEvent(const PlatformEvent& event);
  // Queues the event when the virtual clock reaches `atMs`; button and key events then also
  // set the key state (down for a press, up for a release), as the machine would.
  void ScheduleEvent(uint32_t atMs, const PlatformEvent& event);
  bool HasScheduledEvents() const { return !m_scheduled.empty(); }
  void SetKeyDown(uint32_t vk, bool down);
  void SetMouseButtonsSwapped(bool swapped) { m_swapped = swapped; }
  void SetCursorPosition(PlatformPoint p) { m_cursorPos = p; }
  void SetDesktop(uint32_t bitsPerPixel, int32_t width, int32_t height, uint32_t refreshRate);
  void SetDisplayModes(std::vector<DisplayModeInfo> modes) { m_modes = std::move(modes); }
  void SetFullScreenFails(bool fails) { m_fullScreenFails = fails; }
  void SetWindowCreationFails(bool fails) { m_windowCreationFails = fails; }
  // Answers for the next message boxes, in order; without one a box answers its first button.
  void QueueMessageBoxAnswer(int32_t answer) { m_answers.push_back(answer); }
  // Called by WaitForEvent; may push events or advance time. Without a hook (or when it
  // returns false) WaitForEvent reports that no event will come.
  void SetWaitHook(std::function<bool()> hook) { m_waitHook = std::move(hook); }
  // Called whenever the message loop asks whether an event is pending, i.e. once per idle
  // pass: lets a test advance time and deliver events while the loop runs.
  void SetPassHook(std::function<void()> hook) { m_passHook = std::move(hook); }
  // Simulates the window manager changing activation / minimising (state only, no events).
  void SetWindowActive(bool active) { m_active = active; }
  void SetWindowMinimized(bool minimized) { m_minimized = minimized; }

  // --- what the test reads ---
  const std::vector<RecordedMessageBox>& MessageBoxes() const { return m_boxes; }
  const std::vector<PlatformRect>& Presents() const { return m_presents; }
  // With KeepScreen on, every present also copies its rectangle into an 800x600 picture of the
  // screen (4 bytes a pixel, as the canvas), so tests can read what was shown.
  void KeepScreen(bool keep);
  const std::vector<uint8_t>& Screen() const { return m_screen; }
  const std::vector<std::string>& BringToFrontRequests() const { return m_frontRequests; }
  const std::string& WindowCaption() const { return m_caption; }
  bool IsWindowBordered() const { return m_bordered; }
  CursorHandle CurrentCursor() const { return m_cursor; }
  uint32_t SetCursorCalls() const { return m_setCursorCalls; }
  SystemCursor SystemCursorKind(CursorHandle cursor) const;
  bool IsMemoryCursor(CursorHandle cursor) const;
  bool HasCursorClip() const { return m_hasClip; }
  // The window's icon (null: the default one); icons are decoded from their files for real.
  IconHandle WindowIcon() const { return m_icon; }
  PlatformRect CursorClip() const { return m_clip; }
  uint32_t FullScreenChanges() const { return m_fullScreenChanges; }
  uint32_t NativeWindowsCreated() const { return m_windowsCreated; }

  // --- CPlatformBackend ---
  uint32_t GetTimeMs() override;
  void SleepMs(uint32_t ms) override;
  uint32_t StartOneShotTimer(uint32_t delayMs, std::function<void()> callback) override;
  void CancelTimer(uint32_t id) override;
  uint32_t GetDesktopBitsPerPixel() override { return m_desktopBpp; }
  void GetDesktopSize(int32_t& width, int32_t& height) override;
  bool GetCurrentDisplayMode(DisplayModeInfo& mode) override;
  bool GetDisplayMode(uint32_t index, DisplayModeInfo& mode) override;
  bool CreateNativeWindow(const NativeWindowParams& params) override;
  void DestroyNativeWindow() override;
  bool HasNativeWindow() override { return m_hasWindow; }
  void SetWindowCaption(const std::string& captionSjis) override { m_caption = captionSjis; }
  void SetWindowIcon(IconHandle icon) override { m_icon = icon; }
  void ShowNativeWindow(ShowKind kind) override;
  bool IsWindowVisible() override { return m_hasWindow && m_visible; }
  bool IsWindowMinimized() override { return m_hasWindow && m_minimized; }
  bool IsWindowActive() override { return m_hasWindow && m_active; }
  void RaiseWindow() override { m_raised++; }
  void SetWindowTopMost(bool topMost) override { m_topMost = topMost; }
  bool IsWindowTopMost() override { return m_topMost; }
  void SetWindowBordered(bool bordered) override { m_bordered = bordered; }
  void SetWindowPosition(int32_t x, int32_t y) override;
  void GetWindowPosition(int32_t& x, int32_t& y) override;
  int32_t SetFullScreen(bool fullScreen) override;
  bool IsFullScreen() override { return m_fullScreen; }
  void PresentCanvas(const uint8_t* pixels, int32_t pitch, const PlatformRect& rect) override;
  bool PollEvent(PlatformEvent& event) override;
  bool HasPendingEvent() override;
  bool IsClosePending() override;
  bool WaitForEvent(uint32_t timeoutMs) override;
  // Advances the virtual clock by timeoutMs, or only to the next scheduled event.
  void SleepUntilEvent(uint32_t timeoutMs) override;
  // How often the loop slept and for how long in all.
  uint32_t SleepCount() const { return m_sleepCount; }
  uint32_t SleptMs() const { return m_sleptMs; }
  void WakeUp() override {}
  bool IsKeyDown(uint32_t vk) override;
  bool AreMouseButtonsSwapped() override { return m_swapped; }
  PlatformPoint GetCursorPos() override { return m_cursorPos; }
  void ClipCursor(const PlatformRect* rect) override;
  void WarpCursor(PlatformPoint clientPoint) override { m_cursorPos = clientPoint; }
  CursorHandle CreateSystemCursor(SystemCursor kind) override;
  CursorHandle CreateCursorFromMemory(const uint8_t* data, size_t size) override;
  void DestroyCursor(CursorHandle cursor) override;
  void SetCursor(CursorHandle cursor) override;
  IconHandle LoadIconFile(const std::string& path, int32_t size) override;
  int32_t ShowMessageBox(const std::string& textSjis, const std::string& captionSjis,
                         uint32_t flags) override;
  void BringOtherInstanceToFront(const std::string& name) override { m_frontRequests.push_back(name); }

  uint32_t RaiseCount() const { return m_raised; }

 private:
  struct Timer {
    uint32_t due;
    std::function<void()> callback;
  };
  struct FakeCursor {
    bool system;
    SystemCursor kind;
  };
  void FireDueTimers();
  void DeliverScheduled();

  std::mutex m_timerLock;
  uint32_t m_now = 0;
  uint32_t m_nextTimerId = 1;
  std::map<uint32_t, Timer> m_timers;

  std::deque<PlatformEvent> m_events;
  std::multimap<uint32_t, PlatformEvent> m_scheduled;  // by virtual time
  uint32_t m_sleepCount = 0;
  uint32_t m_sleptMs = 0;
  std::set<uint32_t> m_keysDown;
  bool m_swapped = false;
  PlatformPoint m_cursorPos{-1, -1};
  bool m_hasClip = false;
  PlatformRect m_clip;

  uint32_t m_desktopBpp = 32;
  int32_t m_desktopWidth = 1024;
  int32_t m_desktopHeight = 768;
  uint32_t m_desktopRefresh = 60;
  std::vector<DisplayModeInfo> m_modes;
  bool m_fullScreenFails = false;
  bool m_windowCreationFails = false;

  bool m_hasWindow = false;
  bool m_visible = false;
  bool m_minimized = false;
  bool m_active = false;
  bool m_topMost = false;
  bool m_bordered = true;
  bool m_fullScreen = false;
  int32_t m_x = 0;
  int32_t m_y = 0;
  uint32_t m_raised = 0;
  uint32_t m_fullScreenChanges = 0;
  uint32_t m_windowsCreated = 0;
  std::string m_caption;
  IconHandle m_icon = nullptr;
  std::vector<PlatformRect> m_presents;
  std::vector<uint8_t> m_screen;

  std::map<CursorHandle, FakeCursor> m_cursors;
  uintptr_t m_nextCursor = 0x1000;
  CursorHandle m_cursor = nullptr;
  uint32_t m_setCursorCalls = 0;

  std::deque<int32_t> m_answers;
  std::vector<RecordedMessageBox> m_boxes;
  std::vector<std::string> m_frontRequests;
  std::function<bool()> m_waitHook;
  std::function<void()> m_passHook;
};
