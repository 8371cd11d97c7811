// The one interface between the engine and the machine: window, events, display, input state,
// cursors, message boxes and time. The program installs the SDL backend, tests the headless one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/PlatformTypes.h"

// How the native window is created.
struct NativeWindowParams {
  std::string captionSjis;  // Shift-JIS; the backend converts it for display
  int32_t x = 0;            // client-area origin in desktop coordinates
  int32_t y = 0;
  bool bordered = true;     // caption and frame (window mode); false = popup (full screen)
  bool visible = true;
  bool fullScreen = false;  // start in the full-screen mode
  IconHandle icon = nullptr;
};

enum class ShowKind : uint8_t { Hide, Show, ShowNormal, Minimize, Restore };

class CPlatformBackend {
 public:
  virtual ~CPlatformBackend() = default;

  // --- time ---
  // Monotonic milliseconds; wraps at 2^32, so compare with differences (now - base).
  virtual uint32_t GetTimeMs() = 0;
  virtual void SleepMs(uint32_t ms) = 0;
  // Runs callback once after delayMs on a timer thread (headless: when the virtual clock passes
  // the due time). Returns an id above 0, or 0 on failure.
  virtual uint32_t StartOneShotTimer(uint32_t delayMs, std::function<void()> callback) = 0;
  // Cancels a timer that has not fired yet; harmless for a fired or unknown id.
  virtual void CancelTimer(uint32_t id) = 0;

  // --- display ---
  virtual uint32_t GetDesktopBitsPerPixel() = 0;
  virtual void GetDesktopSize(int32_t& width, int32_t& height) = 0;
  virtual bool GetCurrentDisplayMode(DisplayModeInfo& mode) = 0;
  // Modes by index from 0; false past the last one.
  virtual bool GetDisplayMode(uint32_t index, DisplayModeInfo& mode) = 0;

  // --- the one native window ---
  virtual bool CreateNativeWindow(const NativeWindowParams& params) = 0;
  virtual void DestroyNativeWindow() = 0;
  virtual bool HasNativeWindow() = 0;
  virtual void SetWindowCaption(const std::string& captionSjis) = 0;
  virtual void SetWindowIcon(IconHandle icon) = 0;
  virtual void ShowNativeWindow(ShowKind kind) = 0;
  virtual bool IsWindowVisible() = 0;
  virtual bool IsWindowMinimized() = 0;
  // True when the window has the input focus (is the active, foreground window).
  virtual bool IsWindowActive() = 0;
  virtual void RaiseWindow() = 0;
  virtual void SetWindowTopMost(bool topMost) = 0;
  virtual bool IsWindowTopMost() = 0;
  virtual void SetWindowBordered(bool bordered) = 0;
  // Client-area origin in desktop coordinates.
  virtual void SetWindowPosition(int32_t x, int32_t y) = 0;
  virtual void GetWindowPosition(int32_t& x, int32_t& y) = 0;
  // Full screen: the whole desktop shows the 800x600 picture scaled and letterboxed. Returns 0
  // on success, any other value on failure (the window stays as it was).
  virtual int32_t SetFullScreen(bool fullScreen) = 0;
  virtual bool IsFullScreen() = 0;
  // Shows the rectangle (client coordinates) of the 800x600 canvas, 4 bytes per pixel B, G, R, x.
  virtual void PresentCanvas(const uint8_t* pixels, int32_t pitch, const PlatformRect& rect) = 0;

  // --- events ---
  // Takes the next pending event without waiting; false when none is pending.
  virtual bool PollEvent(PlatformEvent& event) = 0;
  // True when an event is pending (does not take it).
  virtual bool HasPendingEvent() = 0;
  // True when a close request (the window's close box, a quit signal) waits among the pending
  // events; it stays queued for the message loop. Long effects end early on it.
  virtual bool IsClosePending() { return false; }
  // Waits until an event may be pending or timeoutMs passed. False means no event can ever come
  // (headless with an empty script): the message loop then ends.
  virtual bool WaitForEvent(uint32_t timeoutMs) = 0;
  // The idle loop's sleep: returns when an event may be pending or timeoutMs passed.
  virtual void SleepUntilEvent(uint32_t timeoutMs) { WaitForEvent(timeoutMs); }
  // Wakes WaitForEvent from another thread (a message was posted). Thread-safe.
  virtual void WakeUp() = 0;

  // --- input state ---
  // Whether the key or mouse button with this virtual-key number is down at this moment.
  virtual bool IsKeyDown(uint32_t vk) = 0;
  virtual bool AreMouseButtonsSwapped() = 0;
  // Cursor position in client coordinates (may lie outside 0..799 / 0..599).
  virtual PlatformPoint GetCursorPos() = 0;
  // Confines the cursor to the rectangle (client coordinates); null releases it.
  virtual void ClipCursor(const PlatformRect* rect) = 0;
  virtual void WarpCursor(PlatformPoint clientPoint) = 0;

  // --- cursors and icons ---
  virtual CursorHandle CreateSystemCursor(SystemCursor kind) = 0;
  // Decodes a cursor file (.cur, .ico or the first frame of .ani) held in memory.
  virtual CursorHandle CreateCursorFromMemory(const uint8_t* data, size_t size) = 0;
  virtual void DestroyCursor(CursorHandle cursor) = 0;
  virtual void SetCursor(CursorHandle cursor) = 0;
  // Loads an icon file from disk, the image closest to size x size; null on failure.
  virtual IconHandle LoadIconFile(const std::string& path, int32_t size) = 0;

  // --- message boxes ---
  // Modal box with Shift-JIS text and caption; flags are kMb* values; returns kId*.
  virtual int32_t ShowMessageBox(const std::string& textSjis, const std::string& captionSjis,
                                 uint32_t flags) = 0;

  // --- other instances ---
  // Asks the instance that holds the lock `name` to restore and raise its window.
  virtual void BringOtherInstanceToFront(const std::string& name) = 0;
};

// The installed backend; null before main() or a test installs one.
CPlatformBackend* GetPlatform();
// Installs a backend (not owned); returns the previous one.
CPlatformBackend* SetPlatform(CPlatformBackend* backend);

// Milliseconds of the installed backend, or of the process's monotonic clock before one is
// installed (static constructors run before main installs the backend).
uint32_t PlatformTimeMs();

// Wrap-safe time tests on the u32 millisecond clock.
inline uint32_t TimeSince(uint32_t now, uint32_t base) { return now - base; }
inline bool TimeReached(uint32_t now, uint32_t due) { return static_cast<int32_t>(now - due) >= 0; }
