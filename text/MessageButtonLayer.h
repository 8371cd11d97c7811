// The row of ten system buttons and the wait indicator on the message window's frame: kept in
// step with the game's skip, auto, save and load state, animated while the game waits for a click
// or skips, and turning presses into the main window's actions.
#pragma once

#include <cstdint>
#include <string>

#include "text/MessageFrame.h"
#include "ui/SystemScreen.h"

class CMessageLog;

// What the buttons read of the game and ask of the main window.
//
// Seam: this interface belongs to the text subsystem; the base class is the do-nothing object
// (nothing allowed, nothing skipping, every action ignored, every question answered no), app/
// installs the adapter that binds it to the main window, tests use a recording fake.
class CMessageButtonHost {
 public:
  virtual ~CMessageButtonHost() = default;
  static CMessageButtonHost& None();

  // --- state ---
  virtual uint32_t GetGameTime() { return 0; }
  virtual int32_t GetEngineState() { return 0; }
  // The script's save-and-load permission, and the main window's load and save permissions.
  virtual bool IsSaveLoadPermitted() { return false; }
  virtual bool IsLoadAllowed() { return false; }
  virtual bool IsSaveAllowed() { return false; }
  virtual bool HasQuickSave() { return false; }
  // The save file's skip mode (1: skip read text through the mode bits).
  virtual int32_t GetSkipMode() { return 0; }
  virtual uint8_t GetModeBits() { return 0; }
  virtual bool IsSkipping(bool plain) {
    (void)plain;
    return false;
  }
  virtual bool IsCtrlSkip() { return false; }
  virtual bool IsShiftSkip() { return false; }
  virtual bool IsAutoMode() { return false; }
  // The option switch "a click stops skipping".
  virtual bool IsClickStopsSkip() { return false; }
  virtual bool IsQuickConfirmRequired() { return false; }
  virtual bool IsKeyHeld() { return false; }

  // --- actions ---
  // An interface sound ("TITLE01" decide, "TITLE03" hover), silent while effects are off.
  virtual void PlaySystemSound(const char* name) { (void)name; }
  virtual void SendCommand(uint32_t id) { (void)id; }
  virtual void PostClose() {}
  virtual void OpenMenuScreen() {}
  virtual void OpenOptionsScreen() {}
  virtual void OpenBacklogScreen() {}
  virtual void OpenLoadScreen() {}
  virtual void OpenSaveScreen() {}
  // The confirm screen of the type with the question (Shift-JIS); false when it did not open.
  virtual bool OpenConfirmScreen(int32_t type, const char* question, ConfirmCallback callback,
                                 void* userData) {
    (void)type, (void)question, (void)callback, (void)userData;
    return false;
  }
  virtual void QuickLoad() {}
  virtual void QuickSave() {}
  virtual void CaptureGameSoundState() {}
  virtual void SetLoadSaveAllowed(uint8_t load, uint8_t save) { (void)load, (void)save; }
  // The click latch, so the click that pressed a button does not also end a click wait.
  virtual void SetClickLatch() {}
  virtual void ReturnToTitle() {}
};

class CMessageButtonLayer : public CSystemScreen, public CMessageButtonBar {
 public:
  static constexpr int32_t kButtonCount = 10;
  static constexpr int32_t kPartCount = 51;
  enum Button : int32_t {
    kMenu = -1, kQuit = 0, kTitle, kOptions, kBacklog, kSkip, kAuto, kLoad, kSave, kQuickLoad,
    kQuickSave
  };
  // Commands the skip and auto buttons send.
  static constexpr uint32_t kCommandSkipRead = 32811;
  static constexpr uint32_t kCommandSkip = 32802;
  static constexpr uint32_t kCommandAuto = 32803;

  // host and log must outlive the layer; null host: the do-nothing one.
  CMessageButtonLayer(const ScreenServices& services, CMessageButtonHost* host,
                      const CMessageLog* log);

  // --- the bar as the frame drives it ---
  void SetSurfaces(const char* frameImageName, CDibSurface* frame, int32_t width, int32_t height,
                   CDibSurface* buttons, const char* maskName, CDibSurface* indicator) override;
  void SetIndicatorImages(const char* autoImage, const char* skipImage) override;
  void SetOrigin(int32_t x, int32_t y) override { m_origin = {x, y}; }
  void RunFrame(uint32_t now, SurfacePoint cursor) override { CSystemScreen::Update(now, cursor); }
  void OnLButtonDown(uint32_t flags, SurfacePoint point) override;
  void OnLButtonUp(uint32_t flags, SurfacePoint point) override {
    CSystemScreen::OnLButtonUp(flags, point);
  }
  void KeyUp(uint32_t vk) override { CSystemScreen::OnKeyUp(vk, 0, 0); }
  void OnMouseMove(uint32_t flags, SurfacePoint point) override {
    CSystemScreen::OnMouseMove(flags, point);
  }

  // --- the screen ---
  bool Start() override;
  void OnOpening() override;
  void OnRunning() override;
  void OnClosing() override;
  bool FlushDirtyRect() override;
  int32_t ValidateButton(int32_t button) override;
  void OnRButtonDown(uint32_t, SurfacePoint) override {}
  void OnKeyDown(uint32_t, uint32_t, uint32_t) override {}
  void OnActivate(int32_t button) override;
  void DrawButtonState(int32_t state, int32_t button, bool withSound) override;

  // --- fields ---
  SpriteDesc m_sprites[kPartCount] = {};
  SurfacePoint m_origin{0, 0};
  CDibSurface* m_frameSurface = nullptr;
  CDibSurface* m_buttonSurface = nullptr;
  CDibSurface* m_indicatorSurface = nullptr;
  std::string m_frameImageName;
  std::string m_maskName;
  std::string m_autoImageName = "m_auto.pxq";
  std::string m_skipImageName = "m_skip.pxq";
  uint8_t m_shownSave = 0;
  uint8_t m_shownLoad = 0;
  uint8_t m_shownQuickLoad = 0;
  uint8_t m_shownSkip = 0;
  uint8_t m_shownAuto = 0;
  uint8_t m_shownBacklog = 0;
  uint8_t m_savePending = 0;
  uint8_t m_quickSavePending = 0;
  int32_t m_lastEngineState = 0;
  int32_t m_indicatorFrame = 1;
  uint32_t m_indicatorTime = 0;
  uint8_t m_indicatorIdle = 0;  // the idle part is what the indicator shows
  uint8_t m_hoverSkip = 0;
  uint8_t m_hoverSave = 0;
  uint8_t m_hoverQuickSave = 0;

 private:
  // The skip that the save file's skip mode selects (Ctrl and Shift skip not counted).
  bool IsModeSkipping();
  // Ctrl skip, Shift skip, or the skip of the skip mode.
  bool IsAnySkipping();
  bool HasTwoLogPages() const;
  // Draws button b's sprite in state s (0-3) onto the frame.
  void DrawSprite(int32_t b, int32_t s);
  void RestoreArea(int32_t b);
  void DrawAreaOverlay(int32_t b);
  void RedrawHoverOverlays(bool save, bool skip);

  CMessageButtonHost* m_host;
  const CMessageLog* m_log;
};

// The answer of the return-to-title question: yes returns to the title through the layer's host.
int32_t ReturnToTitleCallback(int32_t answer, void* userData);
