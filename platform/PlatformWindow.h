// Base of the engine's top-level window: creation and destruction of the native window, the
// persistent 800x600 canvas that drawing accumulates into, and one virtual handler per event.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/PlatformBackend.h"
#include "platform/PlatformTypes.h"

class CPlatformWindow {
 public:
  CPlatformWindow();
  virtual ~CPlatformWindow();
  CPlatformWindow(const CPlatformWindow&) = delete;
  CPlatformWindow& operator=(const CPlatformWindow&) = delete;

  // Creates the native window and runs OnCreate. When OnCreate returns -1 the window is
  // destroyed again (OnDestroy runs) and false is returned.
  bool CreateNativeWindow(const NativeWindowParams& params);
  // Runs OnDestroy, then destroys the native window. Nothing when there is no window.
  void DestroyWindow();
  bool HasWindow() const { return m_hasWindow; }

  // Sends one event to its handler (the message map).
  void DispatchEvent(const PlatformEvent& event);

  // Canvas: 800x600, 4 bytes per pixel B, G, R, x; persists between presents.
  uint8_t* GetCanvasPixels() { return m_canvas.data(); }
  int32_t GetCanvasPitch() const { return kClientWidth * 4; }
  // Shows the rectangle of the canvas (null: all of it) on the screen, with the overlay over it.
  void PresentCanvas(const PlatformRect* rect = nullptr);
  // A picture shown over the canvas without entering it (a movie, as a child window would be):
  // `pixels` holds rows of width * 4 bytes B, G, R, x and is swapped in (the caller gets the
  // previous picture's buffer back). Presents include it until ClearOverlay. Nothing is shown
  // for an empty rectangle or too few pixels.
  void SetOverlay(const PlatformRect& rect, std::vector<uint8_t>& pixels);
  void ClearOverlay();
  bool HasOverlay() const { return m_overlayOn; }
  const PlatformRect& GetOverlayRect() const { return m_overlayRect; }
  const std::vector<uint8_t>& GetOverlayPixels() const { return m_overlay; }
  // Paints the rectangle (null: all) at once through OnPaint.
  void UpdateNow(const PlatformRect* rect = nullptr);

  // Handlers; the defaults do what an unhandled message does.
  virtual bool PreTranslateEvent(const PlatformEvent& event);  // true: consumed
  virtual int32_t OnCreate() { return 0; }
  virtual void OnDestroy() {}
  virtual void OnClose() { DestroyWindow(); }
  virtual void OnPaint(const PlatformRect& rect) { PresentCanvas(&rect); }
  virtual void OnKeyDown(uint32_t, uint32_t, uint32_t) {}
  virtual void OnKeyUp(uint32_t, uint32_t, uint32_t) {}
  virtual void OnSysKeyDown(uint32_t, uint32_t, uint32_t) {}
  virtual void OnSysKeyUp(uint32_t, uint32_t, uint32_t) {}
  virtual void OnMouseMove(uint32_t, PlatformPoint) {}
  virtual void OnLButtonDown(uint32_t, PlatformPoint) {}
  virtual void OnLButtonUp(uint32_t, PlatformPoint) {}
  virtual void OnLButtonDblClk(uint32_t flags, PlatformPoint p) { OnLButtonDown(flags, p); }
  virtual void OnRButtonDown(uint32_t, PlatformPoint) {}
  virtual void OnRButtonUp(uint32_t, PlatformPoint) {}
  virtual void OnRButtonDblClk(uint32_t flags, PlatformPoint p) { OnRButtonDown(flags, p); }
  virtual void OnMButtonDown(uint32_t, PlatformPoint) {}
  virtual void OnMButtonUp(uint32_t, PlatformPoint) {}
  virtual void OnMButtonDblClk(uint32_t flags, PlatformPoint p) { OnMButtonDown(flags, p); }
  virtual void OnMouseWheel(uint32_t, int32_t, PlatformPoint) {}
  virtual void OnActivateApp(uint8_t) {}
  virtual void OnActivate(uint8_t, uint8_t) {}
  virtual void OnSize(SizeType, int32_t, int32_t) {}
  virtual void OnMove(int32_t, int32_t) {}
  virtual bool OnSetCursor(uint8_t) { return false; }
  virtual void OnPostedMessage(uint32_t, uintptr_t, intptr_t) {}

 private:
  bool m_hasWindow = false;
  std::vector<uint8_t> m_canvas;
  bool m_overlayOn = false;
  PlatformRect m_overlayRect;
  std::vector<uint8_t> m_overlay;
  std::vector<uint8_t> m_composed;  // canvas and overlay together, for a present
};
