// The real backend on SDL2: one window whose 800x600 canvas is shown through a streaming
// texture (scaled and letterboxed in full screen), SDL events translated to the engine's
// events and virtual-key numbers, SDL timers, cursors and message boxes.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>

#include "platform/PlatformBackend.h"
#include "platform/PresentPacer.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

class CSdlBackend : public CPlatformBackend {
 public:
  CSdlBackend();
  ~CSdlBackend() override;
  // Starts SDL's video, timer and event parts; false (with a line on stderr) when it cannot.
  bool Init();

  uint32_t GetTimeMs() override;
  void SleepMs(uint32_t ms) override;
  uint32_t StartOneShotTimer(uint32_t delayMs, std::function<void()> callback) override;
  void CancelTimer(uint32_t id) override;
  uint32_t GetDesktopBitsPerPixel() override;
  void GetDesktopSize(int32_t& width, int32_t& height) override;
  bool GetCurrentDisplayMode(DisplayModeInfo& mode) override;
  bool GetDisplayMode(uint32_t index, DisplayModeInfo& mode) override;
  bool CreateNativeWindow(const NativeWindowParams& params) override;
  void DestroyNativeWindow() override;
  bool HasNativeWindow() override { return m_window != nullptr; }
  void SetWindowCaption(const std::string& captionSjis) override;
  void SetWindowIcon(IconHandle icon) override;
  void ShowNativeWindow(ShowKind kind) override;
  bool IsWindowVisible() override;
  bool IsWindowMinimized() override;
  bool IsWindowActive() override;
  void RaiseWindow() override;
  void SetWindowTopMost(bool topMost) override;
  bool IsWindowTopMost() override { return m_topMost; }
  void SetWindowBordered(bool bordered) override;
  void SetWindowPosition(int32_t x, int32_t y) override;
  void GetWindowPosition(int32_t& x, int32_t& y) override;
  int32_t SetFullScreen(bool fullScreen) override;
  bool IsFullScreen() override;
  void PresentCanvas(const uint8_t* pixels, int32_t pitch, const PlatformRect& rect) override;
  bool PollEvent(PlatformEvent& event) override;
  bool HasPendingEvent() override;
  bool IsClosePending() override;
  bool WaitForEvent(uint32_t timeoutMs) override;
  void WakeUp() override;
  bool IsKeyDown(uint32_t vk) override;
  bool AreMouseButtonsSwapped() override { return false; }  // the display server maps them
  PlatformPoint GetCursorPos() override;
  void ClipCursor(const PlatformRect* rect) override;
  void WarpCursor(PlatformPoint clientPoint) override;
  CursorHandle CreateSystemCursor(SystemCursor kind) override;
  CursorHandle CreateCursorFromMemory(const uint8_t* data, size_t size) override;
  void DestroyCursor(CursorHandle cursor) override;
  void SetCursor(CursorHandle cursor) override;
  IconHandle LoadIconFile(const std::string& path, int32_t size) override;
  int32_t ShowMessageBox(const std::string& textSjis, const std::string& captionSjis,
                         uint32_t flags) override;
  void BringOtherInstanceToFront(const std::string& name) override;

  // Translates an SDL key (keycode, scancode) to a virtual-key number; 0 when it has none.
  static uint32_t TranslateKey(int32_t keycode, int32_t scancode);

 private:
  void Translate(const SDL_Event& e);
  uint32_t CurrentKeyFlags();
  PlatformPoint ToClient(int32_t windowX, int32_t windowY);
  void PresentTexture();
  // Puts the changes the pacer gathered into the texture and shows it.
  void ShowChangedPicture();
  // Shows the changes when they wait and are due (force: whatever their age).
  void ShowPendingPicture(bool force);
  static uint32_t TimerThunk(uint32_t interval, void* param);

  bool m_initialised = false;
  SDL_Window* m_window = nullptr;
  SDL_Renderer* m_renderer = nullptr;
  SDL_Texture* m_texture = nullptr;
  bool m_topMost = false;
  uint32_t m_wakeEvent = 0;
  std::deque<PlatformEvent> m_pending;
  CPresentPacer m_presentPacer;
  unsigned long m_windowThread = 0;  // the thread that made the window (the only one drawing)

  std::mutex m_timerLock;
  uint32_t m_nextTimerId = 1;
  struct Timer {
    int sdlId;
    std::function<void()> callback;
  };
  std::map<uint32_t, Timer> m_timers;
};
